// Cost of the physics in a race: one fixed step with a four-wheel car driving among kinematic
// traffic on a road, and the side and forward rays the near-miss check casts every step.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace {

// Only the traffic cars are put on this layer, so the ray benchmark can pick them out with a mask.
constexpr int kTrafficLayer = 8;

constexpr float kRoadLength = 1000.0f;

/// Moves a traffic car along the road each fixed step and back to its start at the road's end,
/// as the traffic streamer does.
struct TrafficMover : engine::Behaviour {
    void fixedUpdate() override {
        transform().translate({0.0f, 0.0f, 15.0f * engine::Clock::kFixedDelta});
        if (transform().position().z > kRoadLength - 100.0f) {
            // Shifting back by 800 instead of setting a fixed position keeps the overshoot: a car
            // at 900.2 lands at 100.2.
            transform().translate({0.0f, 0.0f, -(kRoadLength - 200.0f)});
        }
    }
};

/// Keeps the player's car at race speed and on the road, as the vehicle controller and the
/// road streamer would.
struct Driver : engine::Behaviour {
    void fixedUpdate() override {
        auto& body = *entity().getComponent<engine::RigidBody>();
        // Simple on-off speed control: below 30 along z each of the four wheels gets a torque of
        // 300, and from 30 upwards none, so the car coasts until it slows again.
        const float torque = body.velocity().z < 30.0f ? 300.0f : 0.0f;
        for (auto* wheel : entity().getComponentsInChildren<engine::WheelCollider>()) {
            wheel->setMotorTorque(torque);
        }
        if (transform().position().z > kRoadLength - 100.0f) {
            transform().translate({0.0f, 0.0f, -(kRoadLength - 200.0f)});
        }
    }
};

// The wheels are child entities of the body's entity, which is how `Driver` finds them each step.
// `Driver` also dereferences the `RigidBody` unchecked, so the two must stay on the same entity.
engine::RigidBody& buildCar(engine::Engine& engine) {
    auto& root = engine.createEntity("Player");
    root.transform().setPosition({0.0f, 0.5f, 0.0f});
    auto& body = root.addComponent<engine::RigidBody>();
    body.setMass(1200.0f);
    body.setCenterOfMass({0.0f, 0.0f, 0.0f});
    auto& shell = root.addComponent<engine::BoxCollider>();
    shell.setCenter({0.0f, 0.3f, 0.0f});
    shell.setSize({1.8f, 0.5f, 4.2f});
    const glm::vec3 mounts[] = {
        {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        auto& mount = engine.createEntity("Wheel" + std::to_string(i), &root);
        mount.transform().setLocalPosition(mounts[i]);
        mount.addComponent<engine::WheelCollider>();
    }
    root.addComponent<Driver>();
    return body;
}

void buildRoad(engine::Engine& engine, int trafficCars) {
    for (int i = 0; i < static_cast<int>(kRoadLength / 50.0f); ++i) {
        auto& segment = engine.createEntity("Road" + std::to_string(i));
        // A box 1 high centred at -0.5 puts the road surface at y = 0. The 20 segments are as long
        // as their spacing, so they meet without gaps, from z = -25 to 975.
        segment.transform().setPosition({0.0f, -0.5f, static_cast<float>(i) * 50.0f});
        segment.addComponent<engine::BoxCollider>().setSize({20.0f, 1.0f, 50.0f});
    }
    for (int i = 0; i < trafficCars; ++i) {
        auto& car = engine.createEntity("Traffic" + std::to_string(i));
        car.setLayer(kTrafficLayer);
        // Cycles through four lanes at x = -4.5, -1.5, 1.5 and 4.5.
        const float lane = static_cast<float>(i % 4) * 3.0f - 4.5f;
        // With 120 cars the last starts at z = 20 + 119 * 12 = 1448, beyond the road; its mover
        // brings it back by 800 on the first fixed step.
        car.transform().setPosition({lane, 0.8f, 20.0f + static_cast<float>(i) * 12.0f});
        car.addComponent<engine::BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
        car.addComponent<engine::RigidBody>().setKinematic(true);
        car.addComponent<TrafficMover>();
    }
}

void raceStep(benchmark::State& state) {
    engine::Engine engine;
    engine.addModule(std::make_unique<engine::Physics>());
    buildRoad(engine, static_cast<int>(state.range(0)));
    buildCar(engine);
    // This untimed frame keeps first-frame work out of the measurement.
    engine.frame(engine::Clock::kFixedDelta);
    for (auto _ : state) {
        engine.frame(engine::Clock::kFixedDelta);
    }
    // Simulated seconds divided by the benchmark's measured time; 10 means the physics runs ten
    // times faster than the race it simulates.
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(engine::Clock::kFixedDelta * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The world advances once and then stands still, so every iteration casts the same three rays and
// no stepping is timed. The reported time covers all three.
void nearMissRays(benchmark::State& state) {
    engine::Engine engine;
    auto& physics = engine.addModule(std::make_unique<engine::Physics>());
    buildRoad(engine, static_cast<int>(state.range(0)));
    auto& car = buildCar(engine);
    engine.frame(engine::Clock::kFixedDelta);
    // Bit 8 alone, a mask of 256, leaves out the road.
    const std::uint32_t traffic = 1u << kTrafficLayer;
    for (auto _ : state) {
        const glm::vec3 from = car.worldCenterOfMass();
        const engine::Transform& t = car.transform();
        // The hits are otherwise unused, so `DoNotOptimize` keeps the compiler from dropping the
        // work.
        benchmark::DoNotOptimize(physics.raycast(from, -t.right(), 2.0f, traffic));
        benchmark::DoNotOptimize(physics.raycast(from, t.right(), 2.0f, traffic));
        benchmark::DoNotOptimize(physics.raycast(from, t.forward(), 40.0f, traffic));
    }
}

// The argument is the number of traffic cars; 0 gives the cost of the player's car alone on the
// road.
BENCHMARK(raceStep)->Arg(0)->Arg(40)->Arg(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(nearMissRays)->Arg(40)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
