#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "support/EngineFixture.hpp"

namespace physics_test {

/// What a behaviour heard from the physics, copied out of the notices.
struct Notice {
    engine::Collider* other = nullptr;
    engine::RigidBody* otherBody = nullptr;
    engine::Collider* self = nullptr;
    glm::vec3 relativeVelocity{0.0f};
    std::vector<engine::ContactPoint> contacts;
    std::string otherEntity;
};

/// Records collision and trigger notices; `onCollision` lets a test act inside a notice.
class Listener : public engine::Behaviour {
public:
    std::vector<Notice> collisions;
    std::vector<engine::Collider*> triggers;
    std::function<void(const engine::Collision&)> onCollision;

    void onCollisionEnter(const engine::Collision& collision) override {
        collisions.push_back({collision.collider, collision.rigidBody, collision.thisCollider,
                              collision.relativeVelocity, collision.contacts,
                              collision.entity().name()});
        if (onCollision) {
            onCollision(collision);
        }
    }
    void onTriggerEnter(engine::Collider& other) override { triggers.push_back(&other); }
};

/// A headless engine with the physics module, stepped one fixed step per frame.
class PhysicsFixture : public testing_support::EngineFixture {
protected:
    PhysicsFixture() : physics(engine.addModule(std::make_unique<engine::Physics>())) {}

    /// Runs `count` frames of exactly one fixed step each.
    void steps(int count) { frames(count, engine::Clock::kFixedDelta); }

    /// A static box whose top face is at height `top`.
    engine::BoxCollider& ground(float top = 0.0f) {
        auto& entity = engine.createEntity("Ground");
        entity.transform().setPosition({0.0f, top - 0.5f, 0.0f});
        auto& box = entity.addComponent<engine::BoxCollider>();
        box.setSize({200.0f, 1.0f, 200.0f});
        return box;
    }

    /// A dynamic one-metre box at `position`.
    engine::RigidBody& box(const std::string& name, const glm::vec3& position) {
        auto& entity = engine.createEntity(name);
        entity.transform().setPosition(position);
        entity.addComponent<engine::BoxCollider>();
        return entity.addComponent<engine::RigidBody>();
    }

    engine::Physics& physics;
};

}  // namespace physics_test
