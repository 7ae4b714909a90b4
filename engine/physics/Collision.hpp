#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Entity;
class RigidBody;

/// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0.0f};
    /// Points from the other collider towards this side's collider.
    glm::vec3 normal{0.0f};
    /// Negative while the colliders overlap, in metres.
    float separation = 0.0f;
};

/// A collision notice as one side sees it; the pointers are valid during the notice.
struct Collision {
    /// The other side's collider.
    Collider* collider = nullptr;
    /// The other side's body; nullptr when the other collider is static.
    RigidBody* rigidBody = nullptr;
    /// This side's collider.
    Collider* thisCollider = nullptr;
    /// The other side's velocity minus this side's, as they met (before the step resolved the
    /// hit); its length is the impact speed.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    /// The entity hit: the other body's entity, or the other collider's when it has no body.
    [[nodiscard]] Entity& entity() const;
};

}  // namespace engine
