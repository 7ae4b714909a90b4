#pragma once

namespace engine {
class Engine;
}

namespace game {

/// Registers the race's effect prefabs, such as the explosion of a lost escape.
void registerEffectPrefabs(engine::Engine& engine);

}  // namespace game
