#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Registers every scene of the build: 0 boot, 1 "MainMenu", 2 to 9 the race scenes.
void registerGameScenes(engine::Engine& engine);

}  // namespace game
