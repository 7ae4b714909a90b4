#pragma once

#include <array>

namespace engine {
class Engine;
}

namespace game {

/// The traffic a free ride is driven in, as stored under "FreeRideTraffic".
enum class TrafficDensity { None = 0, Light = 1, Normal = 2, Heavy = 3 };

/// The densities offered, in order, with the names the menu shows.
inline constexpr std::array<const char*, 4> kTrafficDensityNames{"NONE", "LIGHT", "NORMAL",
                                                                 "HEAVY"};

/// How many traffic cars a race scene built for `sceneCars` holds at `density`.
[[nodiscard]] int freeRideTrafficCars(int sceneCars, TrafficDensity density);

/// The stored density of the next free ride; a value out of range reads as normal with a log
/// line.
[[nodiscard]] TrafficDensity storedTrafficDensity(const engine::Engine& engine);

/// True when the stored hand-over starts a free ride.
[[nodiscard]] bool freeRideChosen(const engine::Engine& engine);

}  // namespace game
