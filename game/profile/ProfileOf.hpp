#pragma once

#include "game/profile/Profile.hpp"

namespace engine {
class Engine;
}

namespace game {

/// The player's profile in this run's store. A run without a store (which the game never makes)
/// gets a memory-only profile and one log line, so game code never has to check.
[[nodiscard]] Profile profileOf(engine::Engine& engine);

}  // namespace game
