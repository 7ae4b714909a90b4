#pragma once

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

/// The siren model fitted to a car: two light bars, red on the left and blue on the right, each
/// with its own lamp. The modification applier places the bars over the car's lights.
class SirenLights {
public:
    /// Registers the model under the template properties' siren prefab name, unless a prefab
    /// of that name exists already.
    static void registerPrefab(engine::Engine& engine);
    /// A new root entity with the two bars, their lamps switched on.
    static engine::Entity& build(engine::Engine& engine);
};

}  // namespace game
