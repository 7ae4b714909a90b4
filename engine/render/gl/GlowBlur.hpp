#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine::gl {

/// Spreads a bloom's glow: a nine-texel Gaussian along each axis, clamped at the edges, scaled by
/// a strength, in plain loops. A software renderer runs two small blur passes several times
/// slower than this, and waits for the pass before each of them; the glow comes back to the CPU
/// anyway to find where it lights the window.
class GlowBlur {
public:
    /// Blurs `texels` (four bytes each, rows one after another) of `size` in place and scales
    /// them by `strength`; the fourth byte of each comes out 0, so the glow adds by a blend.
    void apply(std::vector<std::uint8_t>& texels, glm::ivec2 size, float strength);

private:
    void blurRows(const std::vector<std::uint8_t>& texels, glm::ivec2 size);
    /// Whether any texel of the row of `width` texels at `row` has light in its first three bytes.
    static bool anyLight(const std::uint8_t* row, std::size_t width);
    void blurColumns(std::vector<std::uint8_t>& texels, glm::ivec2 size, float strength) const;

    // One row with its edge texels repeated either side, and the texels blurred along rows; a
    // texel's four bytes as one vector, which the compiler keeps in one register.
    std::vector<glm::vec4> paddedRow_;
    std::vector<glm::vec4> acrossRows_;
    // Whether each row had any light: at night most rows have none and blur to nothing.
    std::vector<std::uint8_t> litRows_;
};

}  // namespace engine::gl
