#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// One mission of the career board, as the data asset describes it.
struct CareerMission {
    /// "TIME ATTACK", "COMBO" or "ESCAPE": the kind, shown as the mission's title.
    std::string missionTitle = "TIME ATTACK";
    /// The mission's own name, shown on its entry in the list.
    std::string name;
    /// Description lines 0-2, then the fourth line before and after the mission is won.
    std::array<std::string, 5> info;
    int timeAttackDistance = 0;
    float timeAttackTime = 0.0f;
    int escapeDistance = 0;
    float escapeMinSpeed = 0.0f;
    int comboPiece = 0;
    float comboTime = 0.0f;
    bool isOneWay = true;
    int coin = 0;
};

/// The career's 25 missions, loaded once from the resource "Career/Missions" and cached, so the
/// content changes without a rebuild.
class CareerMissions {
public:
    static constexpr int kMissionCount = 25;
    static constexpr const char* kResource = "Career/Missions";

    /// The loaded missions; a missing or unusable asset gives the built-in easy missions.
    [[nodiscard]] static const CareerMissions& Instance();
    /// Reads missions from `json`. Exactly 25 are kept: an unusable entry logs one line and is
    /// replaced by a built-in mission, so mission indices stored in the profile keep their
    /// meaning.
    [[nodiscard]] static CareerMissions fromJson(const nlohmann::json& json);
    /// The stand-in for mission `index` when the asset has none.
    [[nodiscard]] static CareerMission builtIn(int index);

    std::vector<CareerMission> missions;
};

}  // namespace game
