#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The career's mission board.
engine::Entity& buildCareerPanel(engine::Engine& engine, engine::Entity& canvas,
                                 KV_MainMenuHandler& menu);

}  // namespace game
