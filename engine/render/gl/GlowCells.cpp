/*
 * Turns a small glow image into the window rectangles its light can touch. Each axis is first
 * mapped separately from texels to ranges of cells, then every lit texel marks its block in a grid
 * of cells, and runs of marked cells become rectangles that are split along the frame. Cells
 * gather the overlapping reach of neighbouring texels, so the rectangles do not overlap and a
 * blended glow is added once per pixel. Nothing is kept between calls.
 */
#include "engine/render/gl/GlowCells.hpp"

#include <algorithm>
#include <array>

namespace engine::gl {

std::vector<glm::ivec2> GlowCells::cellsReachedAlong(int texels, int pixels, int cells) {
    // A pixel's filtered read at texel coordinate s blends the texels either side of s - 0.5,
    // so texel t lends to the pixels whose centres fall in [t - 0.5, t + 1.5) texels.
    std::vector<glm::ivec2> reach(static_cast<std::size_t>(texels));
    // With 1280 pixels over 320 texels this is 4, so texel 16 spans pixels 62 to 70 and reaches
    // cells 0 and 1.
    const double pixelsPerTexel = static_cast<double>(pixels) / texels;
    for (int t = 0; t < texels; ++t) {
        const double from = (t - 0.5) * pixelsPerTexel;
        const double to = (t + 1.5) * pixelsPerTexel;
        // The first texel starts before the window and the last ends beyond it, hence the clamps.
        // Truncation can take in a pixel too many at either end, but does not lose one that is
        // reached.
        const int firstPixel = std::max(0, static_cast<int>(from));
        const int lastPixel = std::min(pixels - 1, static_cast<int>(to));
        reach[static_cast<std::size_t>(t)] = {std::min(firstPixel / kCellPixels, cells - 1),
                                              std::min(lastPixel / kCellPixels, cells - 1)};
    }
    return reach;
}

std::vector<GlowCells::Rect> GlowCells::reached(const std::vector<std::uint8_t>& texels,
                                                glm::ivec2 glowSize, glm::ivec2 window, int frame) {
    std::vector<Rect> rects;
    // Empty sizes or a short buffer give no rectangles; this also keeps the division by `texels`
    // in `cellsReachedAlong` away from zero.
    if (glowSize.x < 1 || glowSize.y < 1 || window.x < 1 || window.y < 1 ||
        texels.size() < static_cast<std::size_t>(glowSize.x) * glowSize.y * 4) {
        return rects;
    }
    // Rounded up so that a partial cell at the far edge counts: 130 pixels make 3 cells.
    const glm::ivec2 cells = (window + kCellPixels - 1) / kCellPixels;
    const std::vector<glm::ivec2> columns = cellsReachedAlong(glowSize.x, window.x, cells.x);
    const std::vector<glm::ivec2> rows = cellsReachedAlong(glowSize.y, window.y, cells.y);
    std::vector<bool> lit(static_cast<std::size_t>(cells.x) * cells.y, false);
    const std::uint8_t* texel = texels.data();
    for (int y = 0; y < glowSize.y; ++y) {
        const glm::ivec2 rowCells = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < glowSize.x; ++x, texel += 4) {
            if ((texel[0] | texel[1] | texel[2]) == 0) {
                continue;
            }
            const glm::ivec2 columnCells = columns[static_cast<std::size_t>(x)];
            // Both ends of a range are inclusive, so the loops run up to and including `y`.
            for (int cy = rowCells.x; cy <= rowCells.y; ++cy) {
                for (int cx = columnCells.x; cx <= columnCells.y; ++cx) {
                    lit[static_cast<std::size_t>(cy) * cells.x + cx] = true;
                }
            }
        }
    }
    for (int cy = 0; cy < cells.y; ++cy) {
        for (int cx = 0; cx < cells.x;) {
            if (!lit[static_cast<std::size_t>(cy) * cells.x + cx]) {
                ++cx;
                continue;
            }
            const int first = cx;
            while (cx < cells.x && lit[static_cast<std::size_t>(cy) * cells.x + cx]) {
                ++cx;
            }
            // The far corner is cut to the window, as the last cell may stick out: in a window of
            // 200 by 100, cells 2 and 3 of the bottom row give (128, 0) to (200, 64).
            const Rect run{{first * kCellPixels, cy * kCellPixels},
                           glm::min(glm::ivec2(cx, cy + 1) * kCellPixels, window)};
            cutAlongFrame(run, window, frame, rects);
        }
    }
    return rects;
}

void GlowCells::cutAlongFrame(const Rect& rect, glm::ivec2 window, int frame,
                              std::vector<Rect>& into) {
    // The middle and the four strips round it, as the scale-up draws them.
    const glm::ivec2 inner = glm::min(glm::ivec2(frame), window / 2);
    // As `inner` is at most half the window, `far` never falls below it. A frame of 80 in a window
    // 100 wide gives 50 for both, which leaves the middle empty.
    const glm::ivec2 far = window - inner;
    const std::array<Rect, 5> parts{{{inner, far},
                                     {{0, 0}, {window.x, inner.y}},
                                     {{0, far.y}, window},
                                     {{0, inner.y}, {inner.x, far.y}},
                                     {{far.x, inner.y}, {window.x, far.y}}}};
    for (const Rect& part : parts) {
        const Rect cut{glm::max(rect.min, part.min), glm::min(rect.max, part.max)};
        // Parts that miss the rectangle or only touch its edge are dropped. With a frame of 16 in
        // a window of 1280 by 720, (0, 0) to (128, 64) yields three pieces: middle, bottom strip
        // and left strip.
        if (cut.min.x < cut.max.x && cut.min.y < cut.max.y) {
            into.push_back(cut);
        }
    }
}

}  // namespace engine::gl
