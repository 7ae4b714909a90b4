#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

class KV_MainMenuHandler;

/// The mode panel's free-ride card at `x`: traffic density, race scene and the start.
void buildFreeRideCard(engine::Engine& engine, engine::Entity& modes, KV_MainMenuHandler& menu,
                       float x);

}  // namespace game
