#include "game/scenes/RaceSceneLayout.hpp"

#include <algorithm>
#include <array>

#include "game/boot/SceneIndices.hpp"

namespace game {
namespace {

// Each scene drives differently: the lanes, how much traffic and how fast it flows.
constexpr std::array<RaceSceneLayout, 8> kLayouts{{
    {"Coastal Highway", DayOrNight::Day, 4, 3.5f, 14, 14.0f, 25.0f, 20.0f, 3000.0f},
    {"City Lights", DayOrNight::Night, 4, 3.3f, 16, 12.0f, 21.0f, 25.0f, 3000.0f},
    {"Motorway Rain", DayOrNight::Rainy, 5, 3.6f, 14, 16.0f, 28.0f, 20.0f, 2500.0f},
    {"Snow Pass", DayOrNight::Snowy, 3, 3.5f, 8, 13.0f, 21.0f, 15.0f, 2500.0f},
    {"Desert Run", DayOrNight::Day, 5, 3.8f, 10, 18.0f, 32.0f, 30.0f, 4000.0f},
    {"Night Express", DayOrNight::Night, 4, 3.5f, 16, 15.0f, 27.0f, 30.0f, 3500.0f},
    {"Storm Front", DayOrNight::Rainy, 3, 3.4f, 11, 13.0f, 23.0f, 25.0f, 3000.0f},
    {"Alpine Road", DayOrNight::Snowy, 3, 3.3f, 9, 13.0f, 20.0f, 20.0f, 3000.0f},
}};

}  // namespace

const RaceSceneLayout& raceSceneLayout(int buildIndex) {
    const int slot = std::clamp(buildIndex, kFirstRaceScene, kLastRaceScene) - kFirstRaceScene;
    return kLayouts[static_cast<std::size_t>(slot)];
}

}  // namespace game
