#include "game/scenes/RaceSceneLayout.hpp"

#include <algorithm>
#include <array>

#include "game/boot/SceneIndices.hpp"

namespace game {
namespace {

constexpr std::array<RaceSceneLayout, 8> kLayouts{{
    {"Coastal Highway", DayOrNight::Day, 4, 14, 20.0f, 3000.0f},
    {"City Lights", DayOrNight::Night, 4, 18, 25.0f, 3000.0f},
    {"Motorway Rain", DayOrNight::Rainy, 3, 12, 20.0f, 2500.0f},
    {"Snow Pass", DayOrNight::Snowy, 3, 10, 15.0f, 2500.0f},
    {"Desert Run", DayOrNight::Day, 5, 20, 30.0f, 4000.0f},
    {"Night Express", DayOrNight::Night, 4, 22, 30.0f, 3500.0f},
    {"Storm Front", DayOrNight::Rainy, 4, 16, 25.0f, 3000.0f},
    {"Alpine Road", DayOrNight::Snowy, 4, 14, 20.0f, 3000.0f},
}};

}  // namespace

const RaceSceneLayout& raceSceneLayout(int buildIndex) {
    const int slot = std::clamp(buildIndex, kFirstRaceScene, kLastRaceScene) - kFirstRaceScene;
    return kLayouts[static_cast<std::size_t>(slot)];
}

}  // namespace game
