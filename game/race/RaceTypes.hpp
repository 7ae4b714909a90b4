#pragma once

namespace game {

/// The race mode; the numbering is the stored "SelectedModeIndex".
enum class Mode { OneWay = 0, TwoWay = 1, TimeAttack = 2, Bomb = 3, FreeRide = 4 };

/// The lighting of a race scene.
enum class DayOrNight { Day = 0, Night = 1, Rainy = 2, Snowy = 3 };

/// Whether cars drive with their headlights lit: at night and in the rain, where the beams show
/// on the road.
constexpr bool drivesWithHeadlights(DayOrNight look) {
    return look == DayOrNight::Night || look == DayOrNight::Rainy;
}

}  // namespace game
