// Cost of one car per fixed step: the vehicle controller and its wheels in the physics step, on a
// straight road at speed; the same car with the controller switched off, to tell the two apart;
// and the autopilot, which adds a scan of every lane, among traffic.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/VehicleBuilder.hpp"

namespace {

// Traffic is created on this layer and the autopilot's mask is built from it, so the two stay in
// step.
constexpr int kTrafficLayer = 8;
constexpr float kRoadLength = 1000.0f;
constexpr float kLanes[] = {-5.25f, -1.75f, 1.75f, 5.25f};

/// Keeps a car on the stretch of road the benchmark built, as the road streamer would.
struct EndlessRoad : engine::Behaviour {
    // Past z = 850 the car is moved back by 700, so 851 becomes 151. The jump is 14 whole segments
    // of 50, which leaves the car at the same place within a segment, and only the position
    // changes here.
    void fixedUpdate() override {
        if (transform().position().z > kRoadLength - 150.0f) {
            transform().translate({0.0f, 0.0f, -(kRoadLength - 300.0f)});
        }
    }
};

struct TrafficMover : engine::Behaviour {
    void fixedUpdate() override {
        // A fixed distance per fixed step gives 18 units a second, slower than the 30 at which
        // buildCar sends off the measured car.
        transform().translate({0.0f, 0.0f, 18.0f * static_cast<float>(engine::Clock::kFixedDelta)});
    }
};

void buildRoad(engine::Engine& engine, int trafficCars) {
    // Twenty segments, centred at z = 25, 75 and so on up to 975, cover 0 to 1000 without gaps.
    // Each box is 1 thick and centred at y = -0.5, so the road surface lies at y = 0.
    for (int i = 0; i < static_cast<int>(kRoadLength / 50.0f); ++i) {
        auto& segment = engine.createEntity("Road" + std::to_string(i));
        segment.transform().setPosition({0.0f, -0.5f, static_cast<float>(i) * 50.0f + 25.0f});
        segment.addComponent<engine::BoxCollider>().setSize({30.0f, 1.0f, 50.0f});
    }
    for (int i = 0; i < trafficCars; ++i) {
        auto& car = engine.createEntity("Traffic" + std::to_string(i));
        car.setLayer(kTrafficLayer);
        // Cars take the four lanes in turn, 20 apart. With 40 of them the last starts at z = 840,
        // just short of the 850 where EndlessRoad moves a car back.
        car.transform().setPosition({kLanes[i % 4], 0.8f, 60.0f + static_cast<float>(i) * 20.0f});
        car.addComponent<engine::BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
        car.addComponent<engine::RigidBody>().setKinematic(true);
        car.addComponent<TrafficMover>();
        car.addComponent<EndlessRoad>();
    }
}

platform::vehicle::VehicleController& buildCar(engine::Engine& engine) {
    auto& controller = platform::vehicle::buildVehicle(engine, {});
    controller.transform().setPosition({kLanes[2], 0.6f, 20.0f});
    controller.entity().addComponent<EndlessRoad>();
    // These steps run before the timed loop, so the car's start from y = 0.6 is not measured. The
    // speed is set after them, so they cannot eat into it.
    for (int i = 0; i < 50; ++i) {
        engine.frame(engine::Clock::kFixedDelta);
    }
    controller.rigidBody()->setVelocity({0.0f, 0.0f, 30.0f});
    return controller;
}

void floorIt(platform::vehicle::VehicleController& controller) {
    platform::vehicle::VehicleInput input;
    input.throttle = 1.0f;
    input.steer = 0.1f;
    controller.setInputOverride(input);
}

void stepAll(benchmark::State& state, engine::Engine& engine) {
    for (auto _ : state) {
        engine.frame(engine::Clock::kFixedDelta);
    }
    // kIsRate divides the simulated seconds by the measured time, so 10 means that the scene runs
    // ten times faster than real time.
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(engine::Clock::kFixedDelta * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void carStep(benchmark::State& state) {
    engine::Engine engine;
    engine.addModule(std::make_unique<engine::Physics>());
    buildRoad(engine, 0);
    floorIt(buildCar(engine));
    stepAll(state, engine);
}

void carStepWithoutController(benchmark::State& state) {
    engine::Engine engine;
    engine.addModule(std::make_unique<engine::Physics>());
    buildRoad(engine, 0);
    auto& controller = buildCar(engine);
    // The torque goes straight to the wheel colliders, so the physics step still has driven wheels
    // to work on once the controller is off.
    for (const auto& wheel : controller.allWheels()) {
        wheel.collider->setMotorTorque(200.0f);
    }
    controller.setEnabled(false);
    stepAll(state, engine);
}

void autopilotStep(benchmark::State& state) {
    engine::Engine engine;
    engine.addModule(std::make_unique<engine::Physics>());
    buildRoad(engine, static_cast<int>(state.range(0)));
    auto& controller = buildCar(engine);
    auto& pilot = controller.entity().addComponent<platform::vehicle::Autopilot>();
    platform::vehicle::AutopilotSettings settings;
    settings.lanes.assign(std::begin(kLanes), std::end(kLanes));
    settings.trafficLayerMask = 1u << kTrafficLayer;
    pilot.setSettings(settings);
    stepAll(state, engine);
}

BENCHMARK(carStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(carStepWithoutController)->Unit(benchmark::kMicrosecond);
// With 0 the autopilot runs on an empty road; with 40 the figure also includes moving the traffic
// cars and their bodies.
BENCHMARK(autopilotStep)->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
