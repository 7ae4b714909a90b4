#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gl {

/// Where over the window a glow, scaled up to it with a filtered read, adds any light: the
/// window's square cells that some lit glow texel reaches, merged along each row of cells into
/// rectangles. A software renderer's cost follows the pixels it blends, and at night most of
/// the window glows with nothing.
class GlowCells {
public:
    /// A rectangle of window pixels, y up as OpenGL counts, `max` just outside it.
    struct Rect {
        glm::ivec2 min{0};
        glm::ivec2 max{0};
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    /// The side of a cell in window pixels: a software renderer's tile.
    static constexpr int kCellPixels = 64;

    /// The rectangles of the window of `window` pixels that the glow of `glowSize` texels (four
    /// bytes each, bottom row first, alpha last) reaches, each cut along a frame `frame` pixels
    /// wide round the window so that none crosses it.
    [[nodiscard]] static std::vector<Rect> reached(const std::vector<std::uint8_t>& texels,
                                                   glm::ivec2 glowSize, glm::ivec2 window,
                                                   int frame);

private:
    /// For each texel along an axis of `texels`, the first and last cell of `pixels` that its
    /// filtered read reaches.
    static std::vector<glm::ivec2> cellsReachedAlong(int texels, int pixels, int cells);
    static void cutAlongFrame(const Rect& rect, glm::ivec2 window, int frame,
                              std::vector<Rect>& into);
};

}  // namespace engine::gl
