#pragma once

#include "RaceFixture.hpp"
#include "engine/core/Engine.hpp"
#include "platform/vehicle/VehicleBuilder.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/camera/KV_CarCamera.hpp"
#include "template/road/KV_RoadPooling.hpp"

namespace testing_support {

/// The race fixture with a real car on the template's endless road, followed by the race camera,
/// and no traffic but what a test places.
class DrivingFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        const auto& cars = racing::KV_PlayerCars::Instance().cars;
        engine.prefabs().add(cars.front().playerCar, [](engine::Engine& e) -> engine::Entity& {
            auto& car = platform::vehicle::buildVehicle(e, platform::vehicle::VehicleBlueprint{});
            car.entity().addComponent<game::KV_PlayerHandler>();
            return car.entity();
        });
        engine.scenes().add(kRaceScene, "Race3", [this](engine::Engine& e) {
            buildRace(e);
            e.createEntity("Road").addComponent<racing::KV_RoadPooling>();
            camera = &e.createEntity("Main Camera").addComponent<racing::KV_CarCamera>();
        });
    }

    platform::vehicle::VehicleController& car() {
        return *controller->player->getComponent<platform::vehicle::VehicleController>();
    }

    /// Holds the throttle (or the brake) from now on.
    void drive(float throttle, float brake = 0.0f) {
        platform::vehicle::VehicleInput input;
        input.throttle = throttle;
        input.brake = brake;
        car().setInputOverride(input);
    }

    /// Starts a race, lets the countdown pass and brings the car to about `kmh` in lane x = 0.
    void raceAt(int modeIndex, float kmh) {
        startRace(modeIndex);
        camera->setTarget(controller->player.get(), nullptr);
        finishCountdown();
        body().setVelocity({0.0f, 0.0f, kmh / 3.6f});
        drive(0.35f);
    }

    /// A parked traffic car `side` metres beside the lane, `ahead` metres in front of the car.
    engine::Entity& parked(float side, float ahead) {
        const float z = controller->player->transform().position().z;
        return traffic({side, 0.9f, z + ahead});
    }

    racing::KV_CarCamera* camera = nullptr;
};

}  // namespace testing_support
