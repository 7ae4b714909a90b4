/*
 * Holds the fixed table of race scenes and finds a row by build index. Callers get a reference
 * into constant data, so they can keep it without copying and cannot change it.
 */
#include "game/scenes/RaceSceneLayout.hpp"

#include <algorithm>
#include <array>

#include "game/boot/SceneIndices.hpp"

namespace game {
namespace {

// Each scene drives differently: its lanes, how much traffic, of what kind and how fast it flows,
// and what stands beside the road.
constexpr auto kMixed = racing::TrafficMix::Mixed;
constexpr auto kTown = racing::TrafficMix::Town;
constexpr auto kFreight = racing::TrafficMix::Freight;
constexpr engine::Color kGrass{0.24f, 0.42f, 0.17f, 1.0f};
constexpr engine::Color kDryGrass{0.42f, 0.45f, 0.22f, 1.0f};
constexpr engine::Color kSand{0.74f, 0.62f, 0.4f, 1.0f};
constexpr engine::Color kParkland{0.2f, 0.36f, 0.16f, 1.0f};
// Rows are filled by position, so they must follow the field order of RaceSceneLayout, and their
// order is the build index order. Snow Pass, the fourth row, reads as 3 lanes of 3.5, 8 cars at 13
// to 21 m/s, and its finish at 2500.
constexpr std::array<RaceSceneLayout, 8> kLayouts{{
    {"Coastal Highway", DayOrNight::Day, 4, 3.5f, 14, 14.0f, 25.0f, kMixed, 0.6f, 0.3f, kDryGrass,
     20.0f, 3000.0f},
    {"City Lights", DayOrNight::Night, 4, 3.3f, 16, 12.0f, 21.0f, kTown, 0.15f, 1.0f, kParkland,
     25.0f, 3000.0f},
    {"Motorway Rain", DayOrNight::Rainy, 5, 3.6f, 14, 16.0f, 28.0f, kFreight, 0.5f, 0.2f, kGrass,
     20.0f, 2500.0f},
    {"Snow Pass", DayOrNight::Snowy, 3, 3.5f, 8, 13.0f, 21.0f, kMixed, 0.85f, 0.05f, kGrass, 15.0f,
     2500.0f},
    {"Desert Run", DayOrNight::Day, 5, 3.8f, 10, 17.0f, 29.0f, kFreight, 0.04f, 0.1f, kSand, 30.0f,
     4000.0f},
    {"Night Express", DayOrNight::Night, 4, 3.5f, 16, 15.0f, 27.0f, kMixed, 0.4f, 0.6f, kGrass,
     30.0f, 3500.0f},
    {"Storm Front", DayOrNight::Rainy, 3, 3.4f, 11, 13.0f, 23.0f, kMixed, 0.7f, 0.35f, kGrass,
     25.0f, 3000.0f},
    {"Alpine Road", DayOrNight::Snowy, 3, 3.3f, 9, 13.0f, 20.0f, kTown, 1.0f, 0.0f, kGrass, 20.0f,
     3000.0f},
}};

}  // namespace

const RaceSceneLayout& raceSceneLayout(int buildIndex) {
    // Clamping keeps the slot inside the table: index 5 gives slot 3, while 1 gives slot 0 and 12
    // gives slot 7.
    const int slot = std::clamp(buildIndex, kFirstRaceScene, kLastRaceScene) - kFirstRaceScene;
    return kLayouts[static_cast<std::size_t>(slot)];
}

}  // namespace game
