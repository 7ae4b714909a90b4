#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "platform/vehicle/VehicleBuilder.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"

namespace vehicle_test {

inline constexpr int kTrafficLayer = 8;
inline constexpr float kFixedDelta = static_cast<float>(engine::Clock::kFixedDelta);

/// Drives a kinematic traffic car along the road at a steady speed, as the traffic streamer does.
class TrafficMover : public engine::Behaviour {
public:
    float speed = 0.0f;

protected:
    void fixedUpdate() override { transform().translate({0.0f, 0.0f, speed * kFixedDelta}); }
};

/// Counts the car's collisions with traffic.
class TrafficHits : public engine::Behaviour {
public:
    int count = 0;

    void onCollisionEnter(const engine::Collision& collision) override {
        count += collision.entity().layer() == kTrafficLayer ? 1 : 0;
    }
};

/// Builds a long flat road along +z (segments, as the road streamer lays them: ray casts against
/// one box kilometres long lose their precision), and the cars and traffic on it.
inline void buildRoad(engine::Engine& engine) {
    constexpr float kSegmentLength = 100.0f;
    constexpr float kRoadStart = -200.0f;
    constexpr int kSegments = 120;
    for (int i = 0; i < kSegments; ++i) {
        auto& segment = engine.createEntity("Road" + std::to_string(i));
        const float z = kRoadStart + (static_cast<float>(i) + 0.5f) * kSegmentLength;
        segment.transform().setPosition({0.0f, -0.5f, z});
        segment.addComponent<engine::BoxCollider>().setSize({60.0f, 1.0f, kSegmentLength});
    }
}

/// A kinematic traffic car on the traffic layer, driving along the road at `kmh`.
inline engine::Entity& buildTraffic(engine::Engine& engine, float x, float z, float kmh) {
    auto& car = engine.createEntity("Traffic " + std::to_string(static_cast<int>(z)));
    car.setLayer(kTrafficLayer);
    car.transform().setPosition({x, 0.8f, z});
    car.addComponent<engine::BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
    car.addComponent<engine::RigidBody>().setKinematic(true);
    car.addComponent<TrafficMover>().speed = kmh / 3.6f;
    return car;
}

/// A headless engine with input, physics and an in-memory store, and the road. Each frame is one
/// physics step.
class VehicleFixture : public testing_support::EngineFixture {
protected:
    VehicleFixture()
        : input(engine.addModule(std::make_unique<engine::Input>())),
          physics(engine.addModule(std::make_unique<engine::Physics>())),
          store(testing_support::addInMemoryStore(engine)) {
        buildRoad(engine);
    }

    void steps(int count) { frames(count, engine::Clock::kFixedDelta); }

    /// A car at `position`, settled on its wheels.
    platform::vehicle::VehicleController& car(
        const platform::vehicle::VehicleBlueprint& blueprint = {},
        const glm::vec3& position = {0.0f, 0.6f, 0.0f}) {
        auto& controller = platform::vehicle::buildVehicle(engine, blueprint);
        controller.transform().setPosition(position);
        steps(50);
        return controller;
    }

    /// Sends the car along its forward axis at `kmh`.
    static void launch(platform::vehicle::VehicleController& car, float kmh) {
        car.rigidBody()->setVelocity(car.transform().forward() * (kmh / 3.6f));
    }

    /// km/h along the car's forward axis.
    static float forwardKmh(const platform::vehicle::VehicleController& car) {
        return glm::dot(car.rigidBody()->velocity(), car.transform().forward()) * 3.6f;
    }

    engine::Input& input;
    engine::Physics& physics;
    engine::Store& store;
};

}  // namespace vehicle_test
