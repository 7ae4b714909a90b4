#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "template/road/RoadSettings.hpp"

namespace racing {

/// The meshes and materials every piece of one road shares: the surface (asphalt and shoulders,
/// and the grass verge of one side, laid in stretches), the lane markings and the guard rails,
/// plus the materials of the roadside scenery.
struct RoadKit {
    /// Guard rails stand just outside the drivable road, on both sides.
    static constexpr float kGuardRailX = RoadSettings::kRoadHalfWidth + 0.35f;
    /// The grass reaches this far out; scenery stands on it.
    static constexpr float kVergeEdgeX = 45.0f;
    /// The surface is laid in stretches of about this length, each side's verge apart from the
    /// roadway: a lamp shades only the stretches its light reaches, so a car's headlights light
    /// the ground ahead of it and not the whole piece round it.
    static constexpr float kStretchLength = 10.0f;
    /// How far the camera is from a piece's guard rails when they go over to fewer posts, and
    /// to none.
    static constexpr float kSparsePostsDistance = 100.0f;
    static constexpr float kBareRailsDistance = 180.0f;

    /// Asphalt and shoulders of one stretch, from z = 0 along +z, centred on x = 0.
    std::shared_ptr<const engine::Mesh> roadway;
    std::vector<std::shared_ptr<const engine::Material>> roadwayMaterials;
    /// The grass of one side of one stretch, from z = 0 along +z, centred on x = 0.
    std::shared_ptr<const engine::Mesh> verge;
    std::shared_ptr<const engine::Material> grassMaterial;
    std::shared_ptr<const engine::Mesh> markings;
    std::vector<std::shared_ptr<const engine::Material>> markingMaterials;
    /// Both guard rails of a piece on their posts, from z = 0 along +z.
    std::shared_ptr<const engine::Mesh> guardRails;
    /// The rails on every other post, drawn from `kSparsePostsDistance` on, where a post is
    /// three quarters of a pixel wide and the posts along the road run into one grey fringe.
    std::shared_ptr<const engine::Mesh> guardRailsSparse;
    /// The rails alone, drawn from `kBareRailsDistance` on, where a post is under half a pixel
    /// wide and the fog has begun to hide what is left of it.
    std::shared_ptr<const engine::Mesh> guardRailsBare;
    std::shared_ptr<const engine::Material> railMaterial;
    /// Trunk, foliage, concrete and two building colours, in the submesh order of
    /// `RoadPiece`'s scenery.
    std::vector<std::shared_ptr<const engine::Material>> sceneryMaterials;

    /// The kit for pieces laid out by `settings`.
    [[nodiscard]] static RoadKit make(const RoadSettings& settings);
    /// How many stretches one piece's surface is laid in, and how long each is.
    [[nodiscard]] static int stretchesPerPiece(const RoadSettings& settings);
    [[nodiscard]] static float stretchLength(const RoadSettings& settings);
};

}  // namespace racing
