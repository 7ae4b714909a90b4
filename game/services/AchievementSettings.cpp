/*
 * Looks up the configured identifier of one achievement, or lists them all in enum order.
 */
#include "game/services/AchievementSettings.hpp"

namespace game {

const std::string& AchievementSettings::id(Achievement achievement) const {
    switch (achievement) {
        case Achievement::Distance:
            return distance;
        case Achievement::Combo:
            return combo;
        case Achievement::Car:
            return car;
        case Achievement::Wheel:
            return wheel;
    }
    // Reached only by a value outside the enumerators, since a reference must still be returned.
    return distance;
}

std::vector<std::string> AchievementSettings::ids() const {
    return {distance, combo, car, wheel};
}

}  // namespace game
