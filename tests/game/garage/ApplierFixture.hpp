#pragma once

#include <memory>
#include <string>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/Profile.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/scenes/cars/CarPrefabs.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"

namespace garage_test {

/// The menu scene and a race scene, each a flat ground with its top at y = 0 and a shop
/// controller, with the real car and wheel models and an in-memory store.
class ApplierFixture : public testing_support::EngineFixture {
protected:
    static constexpr int kRaceScene = 4;
    static constexpr int kGroundlessScene = 5;
    static constexpr const char* kGolf = "0-VW-Golf";
    static constexpr const char* kGolfKey = "0-VW-Golf(Clone)";

    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        store = &testing_support::addInMemoryStore(engine);
        game::registerCarPrefabs(engine);
        engine.scenes().add(game::kMainMenuScene, game::kMainMenuSceneName, buildGround);
        engine.scenes().add(kRaceScene, "Race3", buildGround);
        engine.scenes().add(kGroundlessScene, "Race4", [](engine::Engine& e) { addShop(e); });
    }

    static void addShop(engine::Engine& e) {
        e.createEntity("ModShop").addComponent<game::KV_ModHandler>();
    }

    static void buildGround(engine::Engine& e) {
        auto& ground = e.createEntity("Ground");
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<engine::BoxCollider>().setSize({60.0f, 1.0f, 60.0f});
        addShop(e);
    }

    void load(int scene) {
        engine.loadFirstScene(scene);
        shop = engine.findObjectOfType<game::KV_ModHandler>();
    }

    /// A car of `model` two metres above the ground, dressed from the store as it is now.
    game::KV_ModApplier& spawn(const std::string& model = kGolf) {
        engine::Entity* car = engine.instantiate(model, {0.0f, 2.0f, 0.0f});
        EXPECT_NE(car, nullptr) << model;
        return *car->getComponent<game::KV_ModApplier>();
    }

    static game::CarModel& modelOf(const game::KV_ModApplier& applier) {
        return *applier.carModel();
    }

    game::Profile profile() { return game::Profile(*store); }
    static std::string golfKey(std::string_view suffix) {
        return game::keys::carKey(kGolfKey, suffix);
    }

    engine::Store* store = nullptr;
    game::KV_ModHandler* shop = nullptr;
};

}  // namespace garage_test
