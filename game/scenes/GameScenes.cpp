/*
 * Gives the engine the prefabs, then a builder for each scene index; the race scenes share one
 * builder that is told its index.
 */
#include "game/scenes/GameScenes.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/scenes/BootScene.hpp"
#include "game/scenes/EffectPrefabs.hpp"
#include "game/scenes/MenuScene.hpp"
#include "game/scenes/RaceScene.hpp"
#include "game/scenes/cars/CarPrefabs.hpp"

namespace game {

void registerGameScenes(engine::Engine& engine) {
    registerCarPrefabs(engine);
    registerEffectPrefabs(engine);
    engine.scenes().add(kBootScene, "Boot", buildBootScene);
    engine.scenes().add(kMainMenuScene, kMainMenuSceneName, buildMenuScene);
    for (int index = kFirstRaceScene; index <= kLastRaceScene; ++index) {
        // index is captured by value, so each builder keeps its own number once the loop is over.
        engine.scenes().add(
            index, raceSceneName(index), [index](engine::Engine& e) { buildRaceScene(e, index); },
            prepareRaceScene);
    }
}

}  // namespace game
