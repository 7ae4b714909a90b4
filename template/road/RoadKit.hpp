#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "template/road/RoadSettings.hpp"

namespace racing {

/// The meshes and materials every piece of one road shares: the surface (asphalt, shoulders,
/// verges), the lane markings and the guard rails, plus the materials of the roadside scenery.
struct RoadKit {
    /// Guard rails stand just outside the drivable road, on both sides.
    static constexpr float kGuardRailX = RoadSettings::kRoadHalfWidth + 0.35f;
    /// The grass reaches this far out; scenery stands on it.
    static constexpr float kVergeEdgeX = 45.0f;

    std::shared_ptr<const engine::Mesh> surface;
    std::vector<std::shared_ptr<const engine::Material>> surfaceMaterials;
    std::shared_ptr<const engine::Mesh> markings;
    std::vector<std::shared_ptr<const engine::Material>> markingMaterials;
    std::shared_ptr<const engine::Mesh> guardRails;
    std::shared_ptr<const engine::Material> railMaterial;
    /// Trunk, foliage, concrete and two building colours, in the submesh order of
    /// `RoadPiece`'s scenery.
    std::vector<std::shared_ptr<const engine::Material>> sceneryMaterials;

    /// The kit for pieces laid out by `settings`.
    [[nodiscard]] static RoadKit make(const RoadSettings& settings);
};

}  // namespace racing
