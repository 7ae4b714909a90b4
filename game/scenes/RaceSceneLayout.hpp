#pragma once

#include "engine/core/Color.hpp"
#include "game/race/RaceTypes.hpp"
#include "template/traffic/TrafficSettings.hpp"

namespace game {

/// What makes one race scene different from the others.
struct RaceSceneLayout {
    const char* name;
    DayOrNight dayOrNight;
    int laneCount;
    float laneWidth;
    int trafficCars;
    /// m/s of the traffic's slowest and fastest lanes: city crawl to open-road cruising.
    float slowTraffic;
    float fastTraffic;
    racing::TrafficMix trafficMix;
    /// The roadside: chances of a tree at each verge spot and of a building beside each piece.
    float treeChance;
    float buildingChance;
    engine::Color groundColor;
    float minimumSpeed;
    float finishZ;  // where the scene puts the finish marker of a free escape race
};

/// The layout of race scene `buildIndex` (2 to 9).
[[nodiscard]] const RaceSceneLayout& raceSceneLayout(int buildIndex);

}  // namespace game
