#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Registers a prefab for every car model of the catalogue, named by its model name
/// ("0-VW-Golf" to "12-Lamborghini"), and one for every wheel model that the wheel catalogue
/// names ("Wheel-0" and on), each with its own rim design.
void registerCarPrefabs(engine::Engine& engine);

}  // namespace game
