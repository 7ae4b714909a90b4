/*
 * Checks a glow blur on 21 x 21 images small enough to work out by hand. Each test fills a byte
 * vector, has GlowBlur::apply rewrite it in place and reads the bytes back. A table of single lit
 * texels pins the weights, the edge handling and the strength; an even image and two unusable
 * sizes cover the rest.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/gl/GlowBlur.hpp"

namespace {

using engine::gl::GlowBlur;

// Ten texels lie on each side of {10, 10}, more than the four the blur reaches, so the middle
// cases never touch an edge.
constexpr glm::ivec2 kSize{21, 21};

// Index of a texel's first byte, rows stored one after another: {11, 10} gives (10 * 21 + 11) * 4
// = 884. The texel must lie inside kSize, as nothing checks it.
std::size_t offset(glm::ivec2 texel) {
    return static_cast<std::size_t>((texel.y * kSize.x + texel.x) * 4);
}

/// A dark glow with one texel whose third byte is 255 and whose fourth (alpha) is 255.
std::vector<std::uint8_t> oneLit(glm::ivec2 texel) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize.x * kSize.y * 4), 0);
    texels[offset(texel) + 2] = 255;
    texels[offset(texel) + 3] = 255;
    return texels;
}

struct Expected {
    glm::ivec2 texel;
    int value;
};

struct Case {
    std::string name;
    glm::ivec2 lit;
    float strength;
    std::vector<Expected> expected;
};

// Worked by hand from the weights (924, 792, 495, 220, 66) / 4070 of the texel itself and of
// those one to four away: a texel of 255 gives 255 * wx * wy, rounded; at an edge the reads past
// it take the edge texel, so its weight gathers those of the texels beyond.
const std::vector<Case> kCases = {
    {"in the middle",
     {10, 10},
     1.0f,
     {{{10, 10}, 13},  // 255 * 924 * 924 / 4070^2 = 13.14
      {{11, 10}, 11},  // 255 * 924 * 792 / 4070^2 = 11.27
      {{9, 10}, 11},
      {{10, 11}, 11},
      {{10, 9}, 11},
      {{12, 10}, 7},  // 924 * 495: 7.04
      {{13, 10}, 3},  // 924 * 220: 3.13
      {{14, 10}, 1},  // 924 * 66: 0.94
      {{6, 10}, 1},
      {{10, 6}, 1},
      {{15, 10}, 0},
      {{10, 5}, 0},
      {{12, 12}, 4},  // 495 * 495: 3.77
      {{14, 14}, 0}}},
    {"scaled by the strength",
     {10, 10},
     0.6f,
     {{{10, 10}, 8},    // 13.14 * 0.6 = 7.89
      {{11, 10}, 7},    // 11.27 * 0.6 = 6.76
      {{12, 12}, 2}}},  // 3.77 * 0.6 = 2.26
    {"in the corner",
     {0, 0},
     1.0f,
     {{{0, 0}, 96},  // (924 + 792 + 495 + 220 + 66)^2 = 2497^2: 95.98
      {{1, 0}, 60},  // (792 + 495 + 220 + 66) * 2497 = 1573 * 2497: 60.46
      {{0, 1}, 60},
      {{4, 0}, 3},  // 66 * 2497: 2.54
      {{5, 0}, 0},
      {{1, 1}, 38}}},  // 1573^2: 38.10
};

TEST(GlowBlurTest, ALitTexelSpreadsByTheGaussiansWeightsAlongBothAxes) {
    // One blur serves all the cases, so anything carried over from one image would show in the
    // next.
    GlowBlur blur;
    for (const Case& c : kCases) {
        std::vector<std::uint8_t> texels = oneLit(c.lit);
        blur.apply(texels, kSize, c.strength);
        for (const Expected& e : c.expected) {
            const std::size_t at = offset(e.texel);
            EXPECT_EQ(texels[at + 2], e.value) << c.name << " at " << e.texel.x << "," << e.texel.y;
            EXPECT_EQ(texels[at], 0) << c.name << ": the dark channels stay dark";
            EXPECT_EQ(texels[at + 1], 0) << c.name << ": the dark channels stay dark";
        }
        // The bytes are unsigned, so the sum is zero only if every texel's alpha is.
        int alpha = 0;
        for (std::size_t i = 3; i < texels.size(); i += 4) {
            alpha += texels[i];
        }
        EXPECT_EQ(alpha, 0) << c.name << ": the glow adds by a blend, so it carries no alpha";
    }
}

// The weights add up to 924 + 2 * (792 + 495 + 220 + 66) = 4070, the divisor, so blurring an even
// 200 leaves 200 and only the strength changes it.
TEST(GlowBlurTest, AnEvenGlowStaysEvenToItsEdgesScaledByTheStrength) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kSize.x * kSize.y * 4), 200);
    GlowBlur().apply(texels, kSize, 0.6f);
    int wrong = 0;
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // Alpha starts at 200 too, yet must end at 0.
        wrong += texels[i] != (i % 4 == 3 ? 0 : 120) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "200 * 0.6 everywhere, corners and edges too";
}

TEST(GlowBlurTest, AGlowTooShortForItsSizeOrOfNoSizeIsLeftAlone) {
    // kSize needs 21 * 21 * 4 = 1764 bytes.
    const std::vector<std::uint8_t> shortGlow(100, 255);
    std::vector<std::uint8_t> texels = shortGlow;
    GlowBlur blur;
    blur.apply(texels, kSize, 0.6f);
    EXPECT_EQ(texels, shortGlow);
    // No width needs no bytes, so here the size itself must stop the blur, not the length.
    blur.apply(texels, {0, 5}, 0.6f);
    EXPECT_EQ(texels, shortGlow);
}

}  // namespace
