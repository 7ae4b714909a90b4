#include "template/road/RoadKit.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "template/models/MeshBatch.hpp"

namespace racing {

namespace {

constexpr float kMarkingHeight = 0.01f;
constexpr float kMarkingWidth = 0.15f;
constexpr float kDashLength = 3.0f;
// Dashes repeat about this often; the exact period divides the piece so dashes run on across
// the joins between pieces.
constexpr float kDashPeriod = 9.0f;
constexpr float kPostSpacing = 4.0f;

[[nodiscard]] std::shared_ptr<const engine::Material> material(std::string name,
                                                               engine::Color color) {
    auto made = std::make_shared<engine::Material>(std::move(name));
    made->setColor(color);
    return made;
}

/// The top of the ground at `top`, from x0 to x1 across and along the whole stretch. Only the top:
/// the stretches meet end to end and the verges lie below the shoulders, so a slab's sides and
/// bottom never show, yet each was a triangle the renderer set up on every frame.
void addSlab(MeshBatch& batch, int submesh, float x0, float x1, float top, float length) {
    if (x1 - x0 <= 0.01f) {
        return;
    }
    batch.addStrip(submesh, {0.5f * (x0 + x1), top, 0.5f * length}, {x1 - x0, length});
}

[[nodiscard]] std::shared_ptr<const engine::Mesh> roadwayMesh(const RoadSettings& s) {
    enum { kAsphalt, kShoulder };
    MeshBatch batch(2);
    const float lanes = s.carriagewayHalfWidth();
    const float road = RoadSettings::kRoadHalfWidth;
    const float length = RoadKit::stretchLength(s);
    addSlab(batch, kAsphalt, -lanes, lanes, 0.0f, length);
    addSlab(batch, kShoulder, -road, -lanes, 0.0f, length);
    addSlab(batch, kShoulder, lanes, road, 0.0f, length);
    return batch.build("Roadway");
}

[[nodiscard]] std::shared_ptr<const engine::Mesh> vergeMesh(const RoadSettings& s) {
    MeshBatch batch(1);
    const float halfWidth = 0.5f * (RoadKit::kVergeEdgeX - RoadSettings::kRoadHalfWidth);
    addSlab(batch, 0, -halfWidth, halfWidth, -0.03f, RoadKit::stretchLength(s));
    return batch.build("Verge");
}

[[nodiscard]] std::shared_ptr<const engine::Mesh> markingsMesh(const RoadSettings& s) {
    enum { kWhite, kYellow };
    MeshBatch batch(2);
    const float length = s.pieceLength;
    const float edge = s.carriagewayHalfWidth() - 0.5f * kMarkingWidth;
    for (const float x : {-edge, edge}) {
        batch.addStrip(kWhite, {x, kMarkingHeight, 0.5f * length}, {kMarkingWidth, length});
    }
    const int dashes = std::max(1, static_cast<int>(std::lround(length / kDashPeriod)));
    const float period = length / static_cast<float>(dashes);
    for (int gap = 1; gap < s.laneCount; ++gap) {
        const float x = -s.carriagewayHalfWidth() + s.laneWidth * static_cast<float>(gap);
        if (std::abs(x) < 0.01f) {
            // The middle of an even road divides the two directions of a two-way race.
            batch.addStrip(kYellow, {x, kMarkingHeight, 0.5f * length},
                           {2.0f * kMarkingWidth, length});
            continue;
        }
        for (int dash = 0; dash < dashes; ++dash) {
            const float z = period * (static_cast<float>(dash) + 0.5f);
            batch.addStrip(kWhite, {x, kMarkingHeight, z}, {kMarkingWidth, kDashLength});
        }
    }
    return batch.build("Lane Markings");
}

/// Both rails of a piece with every `postStride`-th post under them, or none with a stride of 0.
[[nodiscard]] std::shared_ptr<const engine::Mesh> guardRailMesh(const RoadSettings& s,
                                                                int postStride) {
    MeshBatch batch(1);
    const float length = s.pieceLength;
    const int posts = std::max(1, static_cast<int>(std::lround(length / kPostSpacing)));
    const float spacing = length / static_cast<float>(posts);
    for (const float x : {-RoadKit::kGuardRailX, RoadKit::kGuardRailX}) {
        batch.addBox(0, {x, 0.65f, 0.5f * length}, {0.08f, 0.32f, length});
        for (int post = 0; postStride > 0 && post < posts; post += postStride) {
            const float z = spacing * (static_cast<float>(post) + 0.5f);
            batch.addBox(0, {x + (x < 0.0f ? -0.12f : 0.12f), 0.4f, z}, {0.12f, 0.8f, 0.12f});
        }
    }
    return batch.build(postStride == 1   ? "Guard Rails"
                       : postStride == 0 ? "Bare Guard Rails"
                                         : "Sparse Guard Rails");
}

}  // namespace

int RoadKit::stretchesPerPiece(const RoadSettings& settings) {
    return std::max(1, static_cast<int>(std::lround(settings.pieceLength / kStretchLength)));
}

float RoadKit::stretchLength(const RoadSettings& settings) {
    return settings.pieceLength / static_cast<float>(stretchesPerPiece(settings));
}

RoadKit RoadKit::make(const RoadSettings& settings) {
    RoadKit kit;
    kit.roadway = roadwayMesh(settings);
    kit.roadwayMaterials = {material("Asphalt", {0.16f, 0.16f, 0.17f, 1.0f}),
                            material("Shoulder", {0.33f, 0.32f, 0.3f, 1.0f})};
    kit.verge = vergeMesh(settings);
    kit.grassMaterial = material("Grass", settings.groundColor);
    kit.markings = markingsMesh(settings);
    kit.markingMaterials = {material("Marking White", {0.92f, 0.92f, 0.9f, 1.0f}),
                            material("Marking Yellow", {0.95f, 0.76f, 0.12f, 1.0f})};
    kit.guardRails = guardRailMesh(settings, 1);
    kit.guardRailsSparse = guardRailMesh(settings, 2);
    kit.guardRailsBare = guardRailMesh(settings, 0);
    kit.railMaterial = material("Guard Rail", {0.66f, 0.68f, 0.7f, 1.0f});
    kit.sceneryMaterials = {material("Bark", {0.36f, 0.24f, 0.14f, 1.0f}),
                            material("Foliage", {0.16f, 0.36f, 0.15f, 1.0f}),
                            material("Concrete", {0.55f, 0.55f, 0.53f, 1.0f}),
                            material("Building Light", {0.78f, 0.72f, 0.62f, 1.0f}),
                            material("Building Dark", {0.42f, 0.45f, 0.5f, 1.0f})};
    return kit;
}

}  // namespace racing
