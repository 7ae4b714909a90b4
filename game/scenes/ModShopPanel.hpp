#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The mod shop's panel.
engine::Entity& buildModShopPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu);

}  // namespace game
