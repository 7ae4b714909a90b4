#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Mesh.hpp"

namespace game {

/// Shapes the car and wheel models need beyond the engine's basic ones.
class CarShapes {
public:
    /// A tube around the x axis, centred on the origin, `width` long: a tyre, a rim's barrel or
    /// a steering wheel. Its outer, inner and end faces all face away from the solid. Sizes that
    /// are not positive, an inner radius not below the outer one or fewer than 3 segments log a
    /// line and give an empty mesh.
    [[nodiscard]] static std::shared_ptr<const engine::Mesh> ring(float outerRadius,
                                                                  float innerRadius, float width,
                                                                  int segments);
    /// A strip `thickness` deep along the side-view segment from `from` to `to` (points as (z, y)),
    /// extruded `width` across x: a roof pillar or a wing strut.
    [[nodiscard]] static std::shared_ptr<const engine::Mesh> strip(glm::vec2 from, glm::vec2 to,
                                                                   float thickness, float width);
};

}  // namespace game
