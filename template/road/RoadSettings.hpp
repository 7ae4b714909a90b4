#pragma once

#include <vector>

#include "engine/core/Color.hpp"

namespace racing {

/// The layout of the endless road: its lanes and the pieces it is laid from. Lanes sit side by
/// side centred on x = 0; everything with |x| <= `kRoadHalfWidth` is drivable road, because the
/// game puts a car back on the road once it is further out than that.
struct RoadSettings {
    static constexpr float kRoadHalfWidth = 10.0f;
    /// The road must reach at least this far ahead of the camera, so that traffic placed up to
    /// 325 m ahead always stands on it.
    static constexpr float kMinReachAhead = 340.0f;

    int laneCount = 4;
    /// Metres.
    float laneWidth = 3.5f;
    /// Metres along z of one recycled piece.
    float pieceLength = 50.0f;
    int pieceCount = 10;
    /// How far a piece's far end may lie behind the camera before it moves to the front.
    float keepBehind = 30.0f;
    /// The roadside: the chance of a tree at each spot along the verge, and of a building on
    /// each side of a piece (0 to 1); open country, woods or town.
    float treeChance = 0.7f;
    float buildingChance = 0.35f;
    /// The verges' ground: grass by default, sand in a desert.
    engine::Color groundColor{0.24f, 0.42f, 0.17f, 1.0f};

    /// These settings when they make a road, otherwise the defaults, with one log line naming
    /// what was wrong.
    [[nodiscard]] RoadSettings validated() const;
    /// The x of each lane's centre, from left (-x) to right.
    [[nodiscard]] std::vector<float> laneCenters() const;
    /// On a two-way road the lanes whose centre lies below this x carry oncoming traffic: half of
    /// them, the centre lane of an odd count going the player's way.
    [[nodiscard]] float oncomingEdge() const;
    /// The x of the lane the player's car starts in: the innermost lane of its own direction.
    [[nodiscard]] float startLaneCenter() const;
    /// Half the width of the lanes together; the shoulders fill the rest up to kRoadHalfWidth.
    [[nodiscard]] float carriagewayHalfWidth() const;
    /// How far ahead of the camera the road reaches right after a recycle.
    [[nodiscard]] float reachAhead() const;
};

}  // namespace racing
