#pragma once

namespace engine {
class Engine;
}

namespace game {

/// One of the eight race scenes, build indices 2 to 9.
void buildRaceScene(engine::Engine& engine, int buildIndex);

}  // namespace game
