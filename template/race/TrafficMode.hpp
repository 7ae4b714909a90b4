#pragma once

namespace racing {

/// How the race orients its traffic; the numbering follows the game's race modes.
enum class TrafficMode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3, FreeRide = 4 };

}  // namespace racing
