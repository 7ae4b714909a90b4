#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The panel that offers coins and tokens.
engine::Entity& buildCoinsPanel(engine::Engine& engine, engine::Entity& canvas,
                                KV_MainMenuHandler& menu);

}  // namespace game
