/*
 * Generates triangle meshes from a few dimensions. The tube is put together from flat quads, and a
 * helper picks each quad's winding from its normal, so corners may be listed in either direction
 * around it. The strip only works out a four-point side outline and leaves the extrusion to the
 * engine. Both check sizes first and answer bad ones with a logged error and an empty mesh, never
 * a null pointer.
 */
#include "game/scenes/cars/CarShapes.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/render/MeshShapes.hpp"

namespace game {
namespace {

// The finite test turns away infinity, which would pass the comparison; NaN fails either way.
bool positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

/// Appends a flat face of four corners, wound to face along `normal`.
void addFace(engine::Mesh::Data& data, const std::array<glm::vec3, 4>& corners, glm::vec3 normal,
             const std::array<glm::vec2, 4>& uvs) {
    // Each face gets four vertices of its own, because faces that meet at a corner need different
    // normals there to look flat.
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    for (std::size_t i = 0; i < 4; ++i) {
        data.positions.push_back(corners[i]);
        data.normals.push_back(normal);
        data.uvs.push_back(uvs[i]);
    }
    // The corners must run around the quad's edge, since both triangles share the diagonal from
    // corner 0 to corner 2. The cross product shows which way the given order turns; when it
    // opposes the normal, swapping the last two indices of each triangle flips them.
    const glm::vec3 turn = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (glm::dot(turn, normal) >= 0.0f) {
        data.indices.insert(data.indices.end(),
                            {first, first + 1, first + 2, first, first + 2, first + 3});
    } else {
        data.indices.insert(data.indices.end(),
                            {first, first + 2, first + 1, first, first + 3, first + 2});
    }
}

glm::vec3 radial(float angle) {
    return {0.0f, std::cos(angle), std::sin(angle)};
}

}  // namespace

std::shared_ptr<const engine::Mesh> CarShapes::ring(float outerRadius, float innerRadius,
                                                    float width, int segments) {
    if (!positive(outerRadius) || !positive(innerRadius) || !positive(width) ||
        innerRadius >= outerRadius || segments < 3) {
        engine::Log::error(
            "Mesh Ring refused: it needs positive sizes, an inner radius below the outer one and "
            "at least 3 segments; it is left empty");
        return std::make_shared<const engine::Mesh>("Ring");
    }
    const float half = 0.5f * width;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    engine::Mesh::Data data;
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const glm::vec3 r0 = radial(a0);
        const glm::vec3 r1 = radial(a1);
        // The normal lies halfway between the two edge directions. At least 3 segments keep these
        // no more than 120 degrees apart; with 2 they would cancel out and leave nothing to
        // normalise.
        const glm::vec3 mid = glm::normalize(r0 + r1);
        const glm::vec3 left(-half, 0.0f, 0.0f);
        const glm::vec3 right(half, 0.0f, 0.0f);
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const std::array<glm::vec2, 4> uvs{glm::vec2(u0, 0), glm::vec2(u0, 1), glm::vec2(u1, 1),
                                           glm::vec2(u1, 0)};
        addFace(data,
                {left + r0 * outerRadius, right + r0 * outerRadius, right + r1 * outerRadius,
                 left + r1 * outerRadius},
                mid, uvs);
        addFace(data,
                {left + r0 * innerRadius, right + r0 * innerRadius, right + r1 * innerRadius,
                 left + r1 * innerRadius},
                -mid, uvs);
        for (const glm::vec3 side : {left, right}) {
            addFace(data,
                    {side + r0 * innerRadius, side + r0 * outerRadius, side + r1 * outerRadius,
                     side + r1 * innerRadius},
                    glm::normalize(side), uvs);
        }
    }
    return std::make_shared<const engine::Mesh>("Ring", std::move(data));
}

std::shared_ptr<const engine::Mesh> CarShapes::strip(glm::vec2 from, glm::vec2 to, float thickness,
                                                     float width) {
    const glm::vec2 along = to - from;
    const float length = glm::length(along);
    if (!positive(length) || !positive(thickness)) {
        engine::Log::error(
            "Mesh Strip refused: it needs two distinct ends and a positive "
            "thickness; it is left empty");
        return std::make_shared<const engine::Mesh>("Strip");
    }
    // The segment turned by a quarter and scaled to half the thickness. From (0, 0) to (0, 2) with
    // thickness 0.1 it is (-0.05, 0), so the outline's long sides lie at -0.05 and 0.05.
    const glm::vec2 across = glm::vec2(-along.y, along.x) * (0.5f * thickness / length);
    const std::array<glm::vec2, 4> outline{from - across, to - across, to + across, from + across};
    return engine::MeshShapes::extrudedProfile("Strip", outline, width);
}

}  // namespace game
