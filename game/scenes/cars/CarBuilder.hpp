#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

struct CarDesign;

/// Builds a drivable car model in code from its spec: the painted body with glass, trim, lamps,
/// plates, stickers and cabin on a chassis; the rigid body with its box collider and a low centre
/// of mass; four wheel colliders, each with a wheel model carrying its caliper group, menu wheel
/// and race wheel; the vehicle controller; three fake shadows and a camera mount. Its parts are
/// linked on a `CarModel` component; the player run `KV_PlayerHandler` rides along.
class CarBuilder {
public:
    /// A new root entity named after the model. Its origin is at the height of the wheel mounts
    /// with the car at rest, so a car placed there with the ground `restHeight` below settles
    /// without a drop.
    static engine::Entity& build(engine::Engine& engine, const CarDesign& spec);
    /// Makes what every car of this model shares (meshes, materials, textures), which `build`
    /// otherwise makes for the first one.
    static void prepare(const CarDesign& spec);
    /// Metres from the ground up to the car's origin when it rests on its wheels.
    [[nodiscard]] static float restHeight(const CarDesign& spec);
};

}  // namespace game
