#pragma once

#include <memory>
#include <span>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Mesh.hpp"

namespace engine {

/// The low-poly shapes the game builds its models from in code. Closed shapes face outwards,
/// flat faces have their own vertices so their edges stay sharp, and sizes that are not positive
/// numbers log a line and give an empty mesh.
class MeshShapes {
public:
    /// A box of `size`, centred on the origin.
    [[nodiscard]] static std::shared_ptr<const Mesh> box(glm::vec3 size);
    /// A closed cylinder around the x axis (a wheel), centred on the origin, `width` long, with
    /// `segments` sides (at least 3).
    [[nodiscard]] static std::shared_ptr<const Mesh> cylinder(float radius, float width,
                                                              int segments = 16);
    /// A flat rectangle in the xz plane facing up (+y), `width` along x and `length` along z,
    /// centred on the origin; seen from one side only.
    [[nodiscard]] static std::shared_ptr<const Mesh> plane(float width, float length);
    /// A flat rectangle in the xy plane facing -z, towards a viewer looking along +z (decals and
    /// number plates), centred on the origin; seen from one side only.
    [[nodiscard]] static std::shared_ptr<const Mesh> quad(float width, float height);
    /// A sphere around the origin with `segments` around (at least 3) and `rings` from pole to
    /// pole (at least 2).
    [[nodiscard]] static std::shared_ptr<const Mesh> sphere(float radius, int segments = 12,
                                                            int rings = 8);
    /// A side profile extruded across a width: each point is (z, y), forward and up, the outline
    /// of a car body seen from its right side, in either winding; it may be concave but must not
    /// cross itself. The solid reaches from x = -width/2 to +width/2.
    [[nodiscard]] static std::shared_ptr<const Mesh> extrudedProfile(
        std::string name, std::span<const glm::vec2> profile, float width);
    /// A wedge `width` across x, rising from y = 0 at z = -length/2 to `height` at z = +length/2.
    [[nodiscard]] static std::shared_ptr<const Mesh> ramp(float width, float height, float length);
};

}  // namespace engine
