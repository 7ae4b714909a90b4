#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned rectangle of the UI: its lower-left corner and its size, y up.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    /// The upper-right corner.
    [[nodiscard]] glm::vec2 max() const { return min + size; }
    /// The middle.
    [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
    /// Inside, the lower and left edges included and the upper and right ones not, so two
    /// rectangles that share an edge never both hold a point on it.
    [[nodiscard]] bool contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
               point.y < min.y + size.y;
    }

    friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace engine
