/*
 * Builds the career's mission list from JSON and fills each gap with a generated mission.
 * Instance() loads the resource on first use and passes it to fromJson(), which walks the fixed
 * number of slots. Each listed entry goes through readMission(), which reads the fields of its
 * kind and rejects it if fault() finds a problem. A rejected or absent entry takes the built-in
 * mission of the same index, so later missions never shift.
 */
#include "game/career/CareerMissions.hpp"

#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "template/assets/AssetReader.hpp"

namespace game {
namespace {

constexpr std::string_view kAsset = "Career/Missions";

// These exact, case-sensitive texts also choose which parameters are read below and which branch
// the start control takes, so a new kind has to be added in all of these places.
bool knownKind(const std::string& kind) {
    return kind == "TIME ATTACK" || kind == "COMBO" || kind == "ESCAPE";
}

/// What makes a read mission unplayable, or an empty text.
std::string fault(const CareerMission& m) {
    // Checked first because the tests below apply only to the kind they name; an unknown kind
    // would pass them all.
    if (!knownKind(m.missionTitle)) {
        return "its kind \"" + m.missionTitle + "\" is not TIME ATTACK, COMBO or ESCAPE";
    }
    if (m.coin < 0) {
        return "its bonus is negative";
    }
    if (m.missionTitle == "TIME ATTACK" && (m.timeAttackDistance <= 0 || m.timeAttackTime <= 0)) {
        return "a time attack needs a distance and a time";
    }
    if (m.missionTitle == "COMBO" && (m.comboPiece <= 0 || m.comboTime <= 0)) {
        return "a combo needs near misses to chain and a time";
    }
    if (m.missionTitle == "ESCAPE" && (m.escapeDistance <= 0 || m.escapeMinSpeed <= 0)) {
        return "an escape needs a distance and a speed limit";
    }
    return {};
}

// Returns nothing for an entry that cannot be used, which tells fromJson() to put the built-in
// mission in its slot.
std::optional<CareerMission> readMission(const nlohmann::json& entry, std::size_t index) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    // The index goes into the reader's label, for example "Career/Missions missions[4]", counted
    // from zero.
    const racing::AssetReader reader(
        std::string(kAsset) + " missions[" + std::to_string(index) + "]", entry);
    CareerMission m;
    reader.read("missionTitle", m.missionTitle);
    reader.read("title", m.name);
    std::vector<std::string> info;
    reader.read("info", info);
    // Stops at the shorter of the two lists: lines beyond the fifth are ignored, and absent ones
    // stay empty.
    for (std::size_t line = 0; line < m.info.size() && line < info.size(); ++line) {
        m.info[line] = info[line];
    }
    // Each kind lists only its own parameters.
    if (m.missionTitle == "TIME ATTACK") {
        reader.read("timeAttackDistance", m.timeAttackDistance);
        reader.read("timeAttackTime", m.timeAttackTime);
    } else if (m.missionTitle == "COMBO") {
        reader.read("comboPiece", m.comboPiece);
        reader.read("comboTime", m.comboTime);
    } else if (m.missionTitle == "ESCAPE") {
        reader.read("escapeDistance", m.escapeDistance);
        reader.read("escapeMinSpeed", m.escapeMinSpeed);
    }
    reader.read("isOneWay", m.isOneWay);
    reader.read("coin", m.coin);
    // Runs after all the reads, since it judges the finished mission; a required number still at
    // its default of 0 is caught here.
    if (const std::string problem = fault(m); !problem.empty()) {
        engine::Log::warning(std::string(kAsset) + ": missions[" + std::to_string(index) +
                             "] is unplayable (" + problem + "); using a built-in mission");
        return std::nullopt;
    }
    return m;
}

}  // namespace

const CareerMissions& CareerMissions::Instance() {
    // A function-local static is initialised once, on the first call, so a changed asset is seen
    // only after a restart.
    static const CareerMissions instance = [] {
        const auto json = engine::Resources::loadJson(kResource);
        // A failed load becomes a null JSON value, which takes the no-list path and yields
        // built-in missions throughout.
        return fromJson(json ? *json : nlohmann::json());
    }();
    return instance;
}

CareerMissions CareerMissions::fromJson(const nlohmann::json& json) {
    const nlohmann::json* list = nullptr;
    if (json.is_object() && json.contains("missions") && json["missions"].is_array()) {
        list = &json["missions"];
    } else {
        engine::Log::warning(std::string(kAsset) +
                             ": no mission list; the board offers the built-in missions");
    }
    const std::size_t listed = list ? list->size() : 0;
    // A wrong count only warns. With 20 entries, slots 20 to 24 are built in; with 30, the last
    // five are ignored.
    if (list && listed != kMissionCount) {
        engine::Log::warning(std::string(kAsset) + ": " + std::to_string(listed) +
                             " missions listed, the board has " + std::to_string(kMissionCount));
    }
    CareerMissions career;
    for (int index = 0; index < kMissionCount; ++index) {
        const auto at = static_cast<std::size_t>(index);
        std::optional<CareerMission> read;
        if (at < listed) {
            read = readMission((*list)[at], at);
        }
        // Exactly one mission is appended per pass, so a mission's place in the vector is its
        // index.
        career.missions.push_back(read ? *read : builtIn(index));
    }
    return career;
}

// A time attack that lengthens by half a kilometre a mission at an easy pace: every car wins it.
CareerMission CareerMissions::builtIn(int index) {
    CareerMission m;
    m.missionTitle = "TIME ATTACK";
    m.name = "MISSION " + std::to_string(index + 1);
    m.timeAttackDistance = 2000 + 500 * index;
    // The pace is 20 distance units a second: index 3 gives 3500 and 175 seconds.
    m.timeAttackTime = static_cast<float>(m.timeAttackDistance) / 20.0f;
    m.coin = 500 + 250 * index;
    // Integer arithmetic gives one decimal: 3500 becomes "3" and 500 / 100, so "3.5". Steps of 500
    // lose nothing to the cut.
    const std::string km = std::to_string(m.timeAttackDistance / 1000) + "." +
                           std::to_string(m.timeAttackDistance % 1000 / 100);
    // The order matters: three common lines, then the one shown before a win and the one shown
    // after. The replay figure uses the same eighth as QM_CarrierLevel::handToStart().
    m.info = {"REACH THE FINISH " + km + " KM AHEAD",
              "BEFORE " + std::to_string(static_cast<int>(m.timeAttackTime)) + " SECONDS RUN OUT",
              "ONE-WAY ROAD", "BONUS " + std::to_string(m.coin) + " COINS",
              "WON: REPLAY FOR " + std::to_string(m.coin / 8) + " COINS"};
    return m;
}

}  // namespace game
