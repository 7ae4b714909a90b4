#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

#include "template/traffic/TrafficSettings.hpp"

namespace racing {

class KV_TrafficCar;

/// Builds the traffic pool's cars from low-poly body shapes (saloon, hatchback, van, pickup and
/// box truck): a painted extruded body with windows, four wheels, lamps that glow and a
/// headlight beam when the traffic drives with its lights on, a kinematic body with a box collider,
/// all on the traffic layer.
class TrafficCarBuilder {
public:
    /// Pool car number `index`, named "Traffic Car <index>" so every car's name is its own (a
    /// near miss follows a car by name); shape and paint vary with the index, the shapes drawn
    /// in the proportions of `mix`; its beam shines only with `headlights`.
    static KV_TrafficCar& build(engine::Engine& engine, engine::Entity& parent, int index,
                                int layer, TrafficMix mix = TrafficMix::Mixed,
                                bool headlights = false);
    /// Makes the meshes and materials all traffic cars share, which `build` otherwise makes for
    /// the first car.
    static void prepare();
};

}  // namespace racing
