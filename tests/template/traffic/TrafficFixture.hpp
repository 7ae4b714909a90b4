#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"
#include "template/race/RaceStatus.hpp"
#include "template/road/KV_RoadPooling.hpp"
#include "template/traffic/KV_TrafficCar.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"

namespace traffic_test {

/// The race as the game's controller would report it, set by each test.
class TestRace : public racing::RaceStatus {
public:
    bool started = false;
    racing::TrafficMode mode = racing::TrafficMode::OneWay;
    bool oneWay = true;

    [[nodiscard]] bool gameStarted() const override { return started; }
    [[nodiscard]] racing::TrafficMode trafficMode() const override { return mode; }
    [[nodiscard]] bool isOneWay() const override { return oneWay; }
};

/// A race scene's traffic set-up: physics, a road, a race, a main camera standing at `cameraZ`
/// and the traffic streamer, built by `build` once a test has chosen the settings.
class TrafficFixture : public testing_support::EngineFixture {
protected:
    TrafficFixture() { engine.addModule(std::make_unique<engine::Physics>()); }

    void build(racing::RoadSettings road = {}, racing::TrafficSettings traffic = {}) {
        race = &engine.createEntity("Race").addComponent<TestRace>();
        camera = &engine.createEntity("Camera");
        camera->setTag("MainCamera");
        engine.createEntity("Road").addComponent<racing::KV_RoadPooling>(road);
        pool = &engine.createEntity("Traffic").addComponent<racing::KV_TrafficPooling>(traffic);
    }

    void moveCamera(float z) { camera->transform().setPosition({0.0f, 2.0f, z}); }
    [[nodiscard]] float cameraZ() const { return camera->transform().position().z; }

    [[nodiscard]] std::vector<racing::KV_TrafficCar*> cars() const { return pool->cars(); }

    /// The lane whose centre the car stands on, or -1.
    [[nodiscard]] int laneOf(const racing::KV_TrafficCar& car, const std::vector<float>& lanes) {
        const float x = car.transform().position().x;
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            if (std::abs(lanes[lane] - x) < 1e-4f) {
                return static_cast<int>(lane);
            }
        }
        return -1;
    }

    TestRace* race = nullptr;
    engine::Entity* camera = nullptr;
    racing::KV_TrafficPooling* pool = nullptr;
};

}  // namespace traffic_test
