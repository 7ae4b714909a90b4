#pragma once

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/Profile.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_OptionsHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceDashboardDisplay.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace testing_support {

/// A race scene reduced to what the race rules touch: the controller with its panels and finish
/// marker, a pause panel, and a car that coasts without gravity at the speed a test gives it.
class RaceFixture : public EngineFixture {
protected:
    static constexpr int kRaceScene = 4;
    static constexpr int kTrafficLayer = 8;

    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        store = &testing_support::addInMemoryStore(engine);
        const auto& cars = racing::KV_PlayerCars::Instance().cars;
        engine.prefabs().add(cars.front().playerCar, [](engine::Engine& e) -> engine::Entity& {
            auto& car = e.createEntity("car");
            auto& body = car.addComponent<engine::RigidBody>();
            body.setUseGravity(false);
            body.setMass(1200.0f);
            car.addComponent<engine::BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
            car.addComponent<game::KV_PlayerHandler>();
            return car;
        });
        engine.prefabs().add(
            racing::KV_VantorroProperties::Instance().explosionEffect,
            [](engine::Engine& e) -> engine::Entity& { return e.createEntity("boom"); });
        engine.scenes().add(kRaceScene, "Race3", [this](engine::Engine& e) { buildRace(e); });
    }

    game::Profile profile() { return game::Profile(*store); }

    /// Stores the hand-over values and loads the race scene.
    void startRace(int modeIndex) {
        profile().setInt("SelectedModeIndex", modeIndex);
        engine.loadFirstScene(kRaceScene);
        frames(1);
    }

    /// Runs until the four-second countdown is over.
    void finishCountdown() { seconds(game::KV_GamePlayHandler::kCountdownSeconds + 0.05); }

    game::KV_PlayerHandler& run() {
        return *controller->player->getComponent<game::KV_PlayerHandler>();
    }
    engine::RigidBody& body() { return *controller->player->getComponent<engine::RigidBody>(); }

    /// A static traffic car on the traffic layer (or another layer).
    engine::Entity& traffic(glm::vec3 at, int layer = kTrafficLayer) {
        auto& car = engine.createEntity("TrafficCar");
        car.setLayer(layer);
        car.transform().setPosition(at);
        car.addComponent<engine::BoxCollider>().setSize({1.8f, 1.4f, 4.2f});
        return car;
    }

    engine::Store* store = nullptr;
    game::KV_GamePlayHandler* controller = nullptr;
    game::KV_OptionsHandler* pausePanel = nullptr;
    engine::Text* title = nullptr;

protected:
    void buildRace(engine::Engine& e) {
        auto& race = e.createEntity("Race");
        controller = &race.addComponent<game::KV_GamePlayHandler>();
        auto& spawn = e.createEntity("KV_Spawn Location");
        spawn.transform().setPosition({0.0f, 1.0f, 0.0f});
        controller->spawnLocation = &spawn;
        auto& gameplay = e.createEntity("Gameplay");
        gameplay.addComponent<game::RaceDashboardDisplay>();
        controller->gameplayCanvas = &gameplay;
        auto& results = e.createEntity("GameOver");
        controller->gameoverCanvas = &results;
        auto& titleEntity = e.createEntity("Title", &results);
        title = &titleEntity.addComponent<engine::Text>("TITLE");
        controller->gameovertext = title;
        auto& finish = e.createEntity("Finish");
        finish.transform().setPosition({0.0f, 5.5f, 2000.0f});
        auto& trigger = finish.addComponent<engine::BoxCollider>();
        trigger.setSize({30.0f, 12.0f, 2.0f});
        trigger.setTrigger(true);
        controller->Finish = &finish;
        // The handler stays enabled at game over; its objects sit on the gameplay panel, so the
        // results hide them.
        pausePanel = &e.createEntity("Pause").addComponent<game::KV_OptionsHandler>();
        auto& backdrop = e.createEntity("Backdrop", &gameplay);
        backdrop.setActive(false);
        auto& buttons = e.createEntity("Buttons", &gameplay);
        buttons.setActive(false);
        pausePanel->pausedMenu = &backdrop;
        pausePanel->pausedButtons = &buttons;
    }
};

}  // namespace testing_support
