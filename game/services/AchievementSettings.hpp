#pragma once

#include <string>
#include <vector>

namespace game {

/// The four achievements the game records.
enum class Achievement { Distance, Combo, Car, Wheel };

/// The achievement identifiers of the game's game-services account. They are account
/// configuration, not secrets; a build for a real account sets its own.
struct AchievementSettings {
    std::string distance = "achievement_distance";
    std::string combo = "achievement_combo";
    std::string car = "achievement_car";
    std::string wheel = "achievement_wheel";

    /// The identifier of `achievement`.
    [[nodiscard]] const std::string& id(Achievement achievement) const;
    /// All four identifiers, for the account's achievement list.
    [[nodiscard]] std::vector<std::string> ids() const;
};

}  // namespace game
