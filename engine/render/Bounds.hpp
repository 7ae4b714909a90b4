#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box given by its centre and half-size, as meshes and renderers report the
/// space they take.
class Bounds {
public:
    /// A box of no size at the origin.
    Bounds() = default;
    /// A box around `center` reaching `extents` along each axis; negative extents count as 0.
    Bounds(glm::vec3 center, glm::vec3 extents);
    /// The smallest box holding both corners.
    [[nodiscard]] static Bounds fromMinMax(glm::vec3 min, glm::vec3 max);

    /// The middle of the box.
    [[nodiscard]] glm::vec3 center() const { return center_; }
    /// Half the size along each axis.
    [[nodiscard]] glm::vec3 extents() const { return extents_; }
    /// The full size along each axis.
    [[nodiscard]] glm::vec3 size() const { return extents_ * 2.0f; }
    /// The corner with the smallest coordinates.
    [[nodiscard]] glm::vec3 min() const { return center_ - extents_; }
    /// The corner with the largest coordinates.
    [[nodiscard]] glm::vec3 max() const { return center_ + extents_; }

    /// Grows to hold `point`.
    void encapsulate(glm::vec3 point);
    /// Grows to hold `other`.
    void encapsulate(const Bounds& other);
    /// The axis-aligned box around this box after `transform` (rotation, scale, translation).
    [[nodiscard]] Bounds transformed(const glm::mat4& transform) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 extents_{0.0f};
};

}  // namespace engine
