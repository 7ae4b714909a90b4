/*
 * Assembles a road piece from the shared kit meshes plus scenery of its own. Surface, markings,
 * rails and scenery all become descendants of one entity, so moving that entity carries the whole
 * piece along. Only the scenery uses the random source, and its boxes are merged into a single
 * mesh for each piece.
 */
#include "template/road/RoadPiece.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "template/models/MeshBatch.hpp"
#include "template/road/RoadKit.hpp"
#include "template/road/RoadSettings.hpp"

namespace racing {

namespace {

// These values are submesh numbers and must keep the order of the kit's `sceneryMaterials`; the
// last entry is their count.
enum SceneryPart { kBark, kFoliage, kConcrete, kBuildingLight, kBuildingDark, kSceneryParts };

constexpr float kLampSpacing = 25.0f;
constexpr float kTreeSpacing = 7.0f;
constexpr float kRailHeight = 1.2f;

// `side` is -1 or 1 and mirrors the lamp: the 1.6 long arm, centred 0.8 inward, starts at the post
// and reaches towards the road.
void addLamp(MeshBatch& batch, float side, float z) {
    const float x = side * (RoadKit::kGuardRailX + 1.0f);
    batch.addBox(kConcrete, {x, 3.5f, z}, {0.16f, 7.0f, 0.16f});
    batch.addBox(kConcrete, {x - side * 0.8f, 7.0f, z}, {1.6f, 0.1f, 0.1f});
    batch.addBox(kConcrete, {x - side * 1.5f, 6.9f, z}, {0.5f, 0.12f, 0.25f});
}

// The boxes overlap slightly so no gap shows: at height 8 the trunk ends at 3.2, the lower crown
// spans 3.0 to 5.8 and the upper one 5.6 to 8.
void addTree(MeshBatch& batch, float x, float z, float height, float width) {
    batch.addBox(kBark, {x, 0.2f * height, z}, {0.35f, 0.4f * height, 0.35f});
    batch.addBox(kFoliage, {x, 0.55f * height, z}, {width, 0.35f * height, width});
    batch.addBox(kFoliage, {x, 0.85f * height, z}, {0.6f * width, 0.3f * height, 0.6f * width});
}

/// A building on one side, or none; returns how close to the road trees on that side may stand.
float addBuilding(MeshBatch& batch, engine::Random& random, float side, float length,
                  float chance) {
    if (random.value() > chance) {
        // Tree centres stop at 42, so even the widest crown, 1.6 to each side, stays on the grass
        // that ends at 45.
        return RoadKit::kVergeEdgeX - 3.0f;
    }
    const glm::vec3 size(random.range(6.0f, 12.0f), random.range(5.0f, 18.0f),
                         random.range(8.0f, 16.0f));
    const float x = side * random.range(28.0f, 38.0f);
    // Keeps the building within the piece's ends; the deepest one, 16, needs a piece at least that
    // long.
    const float z = random.range(0.5f * size.z, length - 0.5f * size.z);
    const int part = random.value() < 0.5f ? kBuildingLight : kBuildingDark;
    batch.addBox(part, {x, 0.5f * size.y, z}, size);
    // The nearest wall a building can have is 28 - 6 = 22 from the axis.
    return 22.0f;
}

void addScenery(engine::Engine& engine, engine::Entity& piece, const RoadSettings& settings,
                const RoadKit& kit, engine::Random& random) {
    MeshBatch batch(kSceneryParts);
    const float length = settings.pieceLength;
    // Starting half a spacing in keeps the rhythm across joins when the length is a multiple of
    // 25: a piece of 100 has lamps at 12.5, 37.5, 62.5 and 87.5.
    for (float z = 0.5f * kLampSpacing; z < length; z += kLampSpacing) {
        addLamp(batch, -1.0f, z);
        addLamp(batch, 1.0f, z);
    }
    for (const float side : {-1.0f, 1.0f}) {
        const float treeLimit = addBuilding(batch, random, side, length, settings.buildingChance);
        for (float z = 0.5f * kTreeSpacing; z < length; z += kTreeSpacing) {
            if (random.value() > settings.treeChance) {
                continue;
            }
            const float x = side * random.range(14.0f, treeLimit);
            // Slots are 7 apart and shift by at most 2, so neighbouring trees on a side stay at
            // least 3 apart along the road.
            addTree(batch, x, z + random.range(-2.0f, 2.0f), random.range(4.0f, 8.0f),
                    random.range(2.0f, 3.2f));
        }
    }
    auto& scenery = engine.createEntity("Scenery", &piece);
    scenery.addComponent<engine::MeshRenderer>(batch.build("Roadside Scenery"), nullptr)
        .setSharedMaterials(kit.sceneryMaterials);
}

void addGuardRails(engine::Engine& engine, engine::Entity& piece, const RoadSettings& settings,
                   const RoadKit& kit) {
    auto& rails = engine.createEntity("Guard Rails", &piece);
    // One renderer draws both rails and swaps in the meshes with fewer posts by distance; the
    // colliders below stay the same.
    auto& drawn = rails.addComponent<engine::MeshRenderer>(kit.guardRails, kit.railMaterial);
    drawn.addDistantMesh(RoadKit::kSparsePostsDistance, kit.guardRailsSparse);
    drawn.addDistantMesh(RoadKit::kBareRailsDistance, kit.guardRailsBare);
    for (const float side : {-1.0f, 1.0f}) {
        auto& rail =
            engine.createEntity(side < 0.0f ? "Guard Rail Left" : "Guard Rail Right", &rails);
        rail.transform().setLocalPosition(
            {side * RoadKit::kGuardRailX, 0.5f * kRailHeight, 0.5f * settings.pieceLength});
        rail.addComponent<engine::BoxCollider>().setSize({0.3f, kRailHeight, settings.pieceLength});
    }
}

void addSurface(engine::Engine& engine, engine::Entity& piece, const RoadSettings& settings,
                const RoadKit& kit) {
    // The verge mesh is centred on its own x = 0, so placing it midway between road edge and grass
    // edge makes one mesh fit both sides.
    const float vergeX = 0.5f * (RoadSettings::kRoadHalfWidth + RoadKit::kVergeEdgeX);
    // The stretches fill the piece exactly: a length of 96 gives 10 stretches of 9.6.
    const float length = RoadKit::stretchLength(settings);
    for (int stretch = 0; stretch < RoadKit::stretchesPerPiece(settings); ++stretch) {
        const float z = length * static_cast<float>(stretch);
        auto& roadway = engine.createEntity("Roadway", &piece);
        roadway.transform().setLocalPosition({0.0f, 0.0f, z});
        roadway.addComponent<engine::MeshRenderer>(kit.roadway, nullptr)
            .setSharedMaterials(kit.roadwayMaterials);
        for (const float side : {-1.0f, 1.0f}) {
            auto& verge = engine.createEntity("Verge", &piece);
            verge.transform().setLocalPosition({side * vergeX, 0.0f, z});
            verge.addComponent<engine::MeshRenderer>(kit.verge, kit.grassMaterial);
        }
    }
}

}  // namespace

engine::Entity& RoadPiece::build(engine::Engine& engine, engine::Entity& parent,
                                 const RoadSettings& settings, const RoadKit& kit,
                                 engine::Random& random, int index) {
    auto& piece = engine.createEntity("Road Piece " + std::to_string(index), &parent);
    addSurface(engine, piece, settings, kit);
    auto& ground = piece.addComponent<engine::BoxCollider>();
    ground.setSize({2.0f * RoadKit::kVergeEdgeX, 1.0f, settings.pieceLength});
    // A box 1 thick centred at -0.5 puts its top at y = 0, level with the asphalt, and it spans
    // both verges too.
    ground.setCenter({0.0f, -0.5f, 0.5f * settings.pieceLength});

    auto& markings = engine.createEntity("Lane Markings", &piece);
    markings.addComponent<engine::MeshRenderer>(kit.markings, nullptr)
        .setSharedMaterials(kit.markingMaterials);
    addGuardRails(engine, piece, settings, kit);
    addScenery(engine, piece, settings, kit, random);
    return piece;
}

}  // namespace racing
