#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The menu's options.
engine::Entity& buildOptionsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu);

}  // namespace game
