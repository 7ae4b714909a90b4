/*
 * Builds wheel entities from a table of rim designs. The first request turns every row into three
 * meshes of falling facet count and a list of three materials; later requests reuse them, and a
 * new entity only points at the shared parts. A mesh is put together from a tyre, a barrel, two
 * faces, a hub and a cap, each in the submesh of its material. Submesh numbers and the order of
 * the material list are matched by index and must stay in step.
 */
#include "game/scenes/cars/WheelModels.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshShapes.hpp"
#include "game/scenes/cars/CarShapes.hpp"
#include "template/models/MeshBatch.hpp"

namespace game {
namespace {

// The numbers double as positions in DesignParts::materials; kSubmeshCount stays last so that it
// equals their count, 3.
enum Submesh { kRubber, kMetal, kAccent, kSubmeshCount };

// One row of the rim table. If a row set several shape flags, disc would win over split and split
// over forked, as addFace tests them in that order.
struct RimDesign {
    const char* name;
    int spokes;
    /// Across the spoke, metres.
    float spokeWidth;
    /// Degrees each spoke leans off the line through the hub.
    float twist;
    /// Each spoke is a pair of thin ones.
    bool split;
    /// Each spoke forks halfway out.
    bool forked;
    /// A closed aero face instead of open spokes.
    bool disc;
    /// Radial depth of the outer lip, metres.
    float lip;
    // Colour of the barrel, the hub and the spokes or disc.
    engine::Color metal;
    // Colour of the lip rings and the hub cap.
    engine::Color accent;
};

// The table needs kDesignCount rows: missing ones would be value-initialised, with a null name and
// zero spokes. A design number is a row's position, so reordering rows changes the rim a number
// shows.
const std::array<RimDesign, WheelModels::kDesignCount>& designs() {
    static const std::array<RimDesign, WheelModels::kDesignCount> all{{
        {"Classic Five",
         5,
         0.045f,
         0.0f,
         false,
         false,
         false,
         0.015f,
         {0.78f, 0.8f, 0.82f, 1},
         {0.6f, 0.62f, 0.65f, 1}},
        {"Split Six",
         6,
         0.02f,
         0.0f,
         true,
         false,
         false,
         0.015f,
         {0.8f, 0.8f, 0.8f, 1},
         {0.15f, 0.15f, 0.16f, 1}},
        {"Fine Mesh",
         12,
         0.014f,
         12.0f,
         false,
         false,
         false,
         0.02f,
         {0.35f, 0.36f, 0.38f, 1},
         {0.75f, 0.75f, 0.78f, 1}},
        {"Turbine",
         8,
         0.03f,
         28.0f,
         false,
         false,
         false,
         0.012f,
         {0.08f, 0.08f, 0.09f, 1},
         {0.85f, 0.1f, 0.1f, 1}},
        {"Tri Blade",
         3,
         0.07f,
         0.0f,
         false,
         false,
         false,
         0.02f,
         {0.95f, 0.95f, 0.95f, 1},
         {0.2f, 0.2f, 0.22f, 1}},
        {"Deep Dish",
         4,
         0.04f,
         0.0f,
         false,
         false,
         false,
         0.045f,
         {0.7f, 0.72f, 0.75f, 1},
         {0.92f, 0.93f, 0.95f, 1}},
        {"Gold Star",
         7,
         0.035f,
         0.0f,
         false,
         false,
         false,
         0.015f,
         {0.85f, 0.68f, 0.25f, 1},
         {0.1f, 0.1f, 0.1f, 1}},
        {"Black Twelve",
         12,
         0.02f,
         0.0f,
         false,
         false,
         false,
         0.015f,
         {0.1f, 0.1f, 0.11f, 1},
         {0.1f, 0.1f, 0.11f, 1}},
        {"Bronze Fork",
         5,
         0.03f,
         0.0f,
         false,
         true,
         false,
         0.015f,
         {0.55f, 0.38f, 0.2f, 1},
         {0.3f, 0.2f, 0.12f, 1}},
        {"Aero Disc",
         5,
         0.03f,
         0.0f,
         false,
         false,
         true,
         0.03f,
         {0.92f, 0.92f, 0.92f, 1},
         {0.85f, 0.1f, 0.1f, 1}},
        {"Red Ten",
         10,
         0.025f,
         0.0f,
         false,
         false,
         false,
         0.02f,
         {0.75f, 0.08f, 0.08f, 1},
         {0.9f, 0.9f, 0.9f, 1}},
    }};
    return all;
}

// Where the tyre ends and the barrel begins; both rings use this radius, so they meet without a
// gap.
constexpr float kBarrelRadius = 0.245f;
constexpr float kBarrelInnerRadius = 0.225f;
// Spokes start here, 1 cm inside the surface of the hub cylinder that makeMesh adds, which covers
// their inner ends.
constexpr float kHubRadius = 0.05f;
constexpr float kFaceThickness = 0.03f;
// The spokes sit just inside the tyre's sidewalls, on both faces, so a wheel looks the same on
// either side of the car.
constexpr float kFaceInset = 0.035f;

int segmentsOf(WheelModels::Detail detail) {
    return detail == WheelModels::Detail::Menu ? 24 : 12;
}

// From `WheelModels::kFarDistance` a wheel is a dozen pixels across: its rings are drawn with half
// the sides, within a pixel of the race model's, and an even count keeps the tyre's top and
// bottom where they were. The spokes stay, since their gaps still show.
constexpr int kFarSegments = 6;

/// A bar from radius `from` to `to` at `angle` (radians about x) on the face at `x`, leaning by
/// `lean` radians.
void addSpoke(racing::MeshBatch& rim, float x, float angle, float lean, float from, float to,
              float width) {
    // The box is placed by its centre: a spoke from 0.05 to 0.225 is 0.175 long with its middle at
    // radius 0.1375.
    const float centre = 0.5f * (from + to);
    const auto bar = engine::MeshShapes::box({kFaceThickness, to - from, width});
    glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), {x, centre * std::cos(angle), centre * std::sin(angle)});
    // The box's length lies along y, and this turns it to the spoke's angle. The rotation acts
    // before the translation, about the bar's own middle, so a lean tilts the bar while its middle
    // stays at the same radius.
    placement = glm::rotate(placement, angle + lean, glm::vec3(1, 0, 0));
    rim.add(kMetal, *bar, placement);
}

void addFace(racing::MeshBatch& rim, const RimDesign& design, float x, int segments) {
    const float lean = glm::radians(design.twist);
    const float step = 2.0f * glm::pi<float>() / static_cast<float>(design.spokes);
    const glm::mat4 atFace = glm::translate(glm::mat4(1.0f), {x, 0.0f, 0.0f});
    if (design.disc) {
        rim.add(kMetal, *engine::MeshShapes::cylinder(kBarrelInnerRadius, kFaceThickness, segments),
                atFace);
    }
    for (int i = 0; i < design.spokes && !design.disc; ++i) {
        const float angle = step * static_cast<float>(i);
        if (design.split) {
            for (const float side : {-0.07f, 0.07f}) {
                addSpoke(rim, x, angle + side, lean, kHubRadius, kBarrelInnerRadius,
                         design.spokeWidth);
            }
        } else if (design.forked) {
            constexpr float kFork = 0.14f;
            addSpoke(rim, x, angle, lean, kHubRadius, kFork, design.spokeWidth);
            for (const float side : {-0.16f, 0.16f}) {
                // The prongs start at 0.13, 1 cm short of the stem's end, so that the pieces
                // overlap where they part.
                addSpoke(rim, x, angle + side, lean, kFork - 0.01f, kBarrelInnerRadius,
                         design.spokeWidth * 0.8f);
            }
        } else {
            addSpoke(rim, x, angle, lean, kHubRadius, kBarrelInnerRadius, design.spokeWidth);
        }
    }
    // The lip grows inward from the barrel's outer radius: a lip of 0.045 covers 0.245 down to 0.2
    // and overlaps the outer 2.5 cm of the spokes.
    rim.add(kAccent, *CarShapes::ring(kBarrelRadius, kBarrelRadius - design.lip, 0.02f, segments),
            atFace);
}

std::shared_ptr<const engine::Mesh> makeMesh(const RimDesign& design, int segments) {
    racing::MeshBatch wheel(kSubmeshCount);
    wheel.add(kRubber, *CarShapes::ring(WheelModels::kTyreRadius, kBarrelRadius,
                                        WheelModels::kTyreWidth, segments));
    wheel.add(kMetal, *CarShapes::ring(kBarrelRadius, kBarrelInnerRadius,
                                       WheelModels::kTyreWidth - 0.02f, segments));
    // Half of 0.22 less the 0.035 inset puts the faces at x = -0.075 and 0.075.
    const float face = 0.5f * WheelModels::kTyreWidth - kFaceInset;
    for (const float x : {-face, face}) {
        addFace(wheel, design, x, segments);
    }
    wheel.add(kMetal, *engine::MeshShapes::cylinder(kHubRadius + 0.01f,
                                                    WheelModels::kTyreWidth - 0.04f, segments / 2));
    // The cap is 2 cm longer than the hub cylinder, so it shows at both ends. Its 8 sides are the
    // same at every level of detail.
    wheel.add(kAccent,
              *engine::MeshShapes::cylinder(kHubRadius * 0.6f, WheelModels::kTyreWidth - 0.02f, 8));
    return wheel.build(std::string("Wheel ") + design.name);
}

std::shared_ptr<const engine::Material> makeMaterial(std::string name, engine::Color color) {
    auto made = std::make_shared<engine::Material>(std::move(name));
    made->setColor(color);
    return made;
}

/// The meshes and materials of one design, made on first use and shared by every wheel.
struct DesignParts {
    /// The garage's, the race's and the race's from afar.
    std::array<std::shared_ptr<const engine::Mesh>, 3> meshes;
    std::vector<std::shared_ptr<const engine::Material>> materials;
};

// Expects a design already wrapped into 0 to 10, as the index is not checked. The first call fills
// the static for all designs at once, 33 meshes, so it does the whole work and later calls only
// index.
const DesignParts& partsOf(int design) {
    static const std::array<DesignParts, WheelModels::kDesignCount> all = [] {
        const auto rubber = makeMaterial("Tyre Rubber", {0.06f, 0.06f, 0.065f, 1.0f});
        std::array<DesignParts, WheelModels::kDesignCount> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const RimDesign& d = designs()[i];
            made[i].meshes = {makeMesh(d, segmentsOf(WheelModels::Detail::Menu)),
                              makeMesh(d, segmentsOf(WheelModels::Detail::Race)),
                              makeMesh(d, kFarSegments)};
            // In Submesh order: rubber, metal, accent. All designs hold the same rubber material.
            made[i].materials = {rubber, makeMaterial(std::string(d.name) + " Metal", d.metal),
                                 makeMaterial(std::string(d.name) + " Accent", d.accent)};
        }
        return made;
    }();
    return all[static_cast<std::size_t>(design)];
}

}  // namespace

engine::Entity& WheelModels::build(engine::Engine& engine, std::string name, int design,
                                   Detail detail) {
    // In C++ % keeps the sign of its left side, so the count is added before a second %: -1 stays
    // -1, then becomes 10, while 13 becomes 2.
    const int wrapped = ((design % kDesignCount) + kDesignCount) % kDesignCount;
    const DesignParts& parts = partsOf(wrapped);
    auto& wheel = engine.createEntity(std::move(name));
    auto& renderer = wheel.addComponent<engine::MeshRenderer>();
    renderer.setMesh(parts.meshes[detail == Detail::Menu ? 0 : 1]);
    renderer.setSharedMaterials(parts.materials);
    if (detail == Detail::Race) {
        renderer.addDistantMesh(kFarDistance, parts.meshes[2]);
    }
    return wheel;
}

}  // namespace game
