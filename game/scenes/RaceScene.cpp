#include "game/scenes/RaceScene.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"

namespace game {

void buildRaceScene(engine::Engine& engine, int buildIndex) {
    auto& race = engine.createEntity("Race");
    race.addComponent<QuitOnEscapeOrBack>();
    engine.createEntity("Road " + std::to_string(buildIndex), &race);
}

}  // namespace game
