#pragma once

namespace engine {
class Engine;
}

namespace game {

/// The main menu and garage, build index 1.
void buildMenuScene(engine::Engine& engine);

}  // namespace game
