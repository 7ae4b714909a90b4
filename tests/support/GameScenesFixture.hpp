#pragma once

#include <memory>

#include "engine/physics/Physics.hpp"
#include "game/profile/Profile.hpp"
#include "game/scenes/GameScenes.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"

namespace testing_support {

/// The game's own scenes, menu and races, registered on a headless engine with physics, an
/// in-memory store and the house adverts; a test loads the scene it plays.
class GameScenesFixture : public EngineFixture {
protected:
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        store = &testing_support::addInMemoryStore(engine);
        engine.addModule(std::make_unique<platform::ads::AdService>(platform::ads::AdSettings{}));
        game::registerGameScenes(engine);
    }

    game::Profile profile() { return game::Profile(*store); }

    engine::Store* store = nullptr;
};

}  // namespace testing_support
