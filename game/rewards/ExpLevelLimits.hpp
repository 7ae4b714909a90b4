#pragma once

#include <array>

namespace game {

/// The game's experience thresholds: entry i is the upper bound of level i, so more than entry 0
/// points reach level 1 and more than entry 21 reach level 22. A race pays a few hundred coins,
/// each also an experience point, so the first levels come within a few races and level 22 is a
/// long goal. The results panel and the main menu both use this table.
inline constexpr std::array<int, 23> kExpLevelLimits{
    500,   1200,  2200,  3500,  5200,   7500,   10500,  14000,  18500,  24000,  31000, 39000,
    49000, 61000, 76000, 94000, 116000, 143000, 176000, 215000, 260000, 400000, 500000};

}  // namespace game
