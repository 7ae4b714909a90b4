/*
 * Checks a road layout and derives the lane positions and the reach from it. A layout is taken or
 * refused as a whole: validated() hands out either the same values or a complete set of defaults,
 * never a mixture. The lane methods do no checking of their own, so they expect settings that have
 * been through validated().
 */
#include "template/road/RoadSettings.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"

namespace racing {

namespace {

constexpr int kMaxLanes = 8;
constexpr int kMaxPieces = 64;

[[nodiscard]] bool positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

/// What makes these settings unusable, or an empty text.
[[nodiscard]] std::string fault(const RoadSettings& s) {
    if (s.laneCount < 1 || s.laneCount > kMaxLanes) {
        return "lane count " + std::to_string(s.laneCount) + " is not 1 to " +
               std::to_string(kMaxLanes);
    }
    if (!positive(s.laneWidth) ||
        s.laneWidth * static_cast<float>(s.laneCount) > 2.0f * RoadSettings::kRoadHalfWidth) {
        return "lanes of " + std::to_string(s.laneWidth) + " m do not fit in the 20 m road";
    }
    if (!positive(s.pieceLength) || s.pieceCount < 2 || s.pieceCount > kMaxPieces) {
        return "pieces of " + std::to_string(s.pieceLength) + " m times " +
               std::to_string(s.pieceCount) + " are not a road";
    }
    if (!std::isfinite(s.keepBehind) || s.keepBehind < 0.0f) {
        return "keep-behind distance " + std::to_string(s.keepBehind) + " is not a distance";
    }
    // Written as negated in-range tests so that NaN, which fails every comparison, is refused too.
    if (!(s.treeChance >= 0.0f && s.treeChance <= 1.0f) ||
        !(s.buildingChance >= 0.0f && s.buildingChance <= 1.0f)) {
        return "roadside chances " + std::to_string(s.treeChance) + " and " +
               std::to_string(s.buildingChance) + " are not 0 to 1";
    }
    if (s.reachAhead() < RoadSettings::kMinReachAhead) {
        return "the road reaches only " + std::to_string(s.reachAhead()) + " m ahead";
    }
    return {};
}

}  // namespace

RoadSettings RoadSettings::validated() const {
    const std::string problem = fault(*this);
    if (problem.empty()) {
        return *this;
    }
    engine::Log::error("Road settings refused (" + problem + "); using the default road");
    return RoadSettings{};
}

std::vector<float> RoadSettings::laneCenters() const {
    std::vector<float> centers;
    centers.reserve(static_cast<std::size_t>(laneCount));
    // Four lanes of 3.5 m start at -5.25 and go on to -1.75, 1.75 and 5.25; three give -3.5, 0 and
    // 3.5.
    const float first = -0.5f * laneWidth * static_cast<float>(laneCount - 1);
    for (int lane = 0; lane < laneCount; ++lane) {
        centers.push_back(first + laneWidth * static_cast<float>(lane));
    }
    return centers;
}

float RoadSettings::oncomingEdge() const {
    // With three 3.5 m lanes the edge is -1.75, so the lane at -3.5 is oncoming and the one at 0
    // is not.
    return laneCount % 2 == 0 ? 0.0f : -0.5f * laneWidth;
}

float RoadSettings::startLaneCenter() const {
    // Needs at least one lane. Four lanes pick index 2, the first centre right of x = 0.
    return laneCenters()[static_cast<std::size_t>(laneCount / 2)];
}

float RoadSettings::carriagewayHalfWidth() const {
    return 0.5f * laneWidth * static_cast<float>(laneCount);
}

float RoadSettings::reachAhead() const {
    // The defaults give 500 - 30 - 50 = 420 m, above the 340 m minimum.
    return pieceLength * static_cast<float>(pieceCount) - keepBehind - pieceLength;
}

}  // namespace racing
