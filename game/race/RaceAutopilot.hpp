#pragma once

#include <cstdint>

namespace game {

class KV_PlayerHandler;

/// Puts the autopilot in the driver's seat of the run's car, told the scene's lanes and the
/// traffic layer. Tests, benchmarks and demos race with it.
void attachAutopilot(KV_PlayerHandler& run, std::uint64_t seed);

}  // namespace game
