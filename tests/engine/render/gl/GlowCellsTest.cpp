#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/gl/GlowCells.hpp"

namespace {

using engine::gl::GlowCells;
using Rect = GlowCells::Rect;

// A glow of a quarter of a 1280 x 720 window: each texel spans four window pixels.
constexpr glm::ivec2 kGlow{320, 180};
constexpr glm::ivec2 kWindow{1280, 720};
constexpr int kFrame = 8;

struct Lit {
    glm::ivec2 texel;
    std::uint8_t b, g, r, a;
};

struct Case {
    std::string name;
    std::vector<Lit> lit;
    std::vector<Rect> expected;
};

std::vector<std::uint8_t> glowWith(const std::vector<Lit>& lit) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kGlow.x * kGlow.y * 4), 0);
    for (const Lit& l : lit) {
        const auto at = static_cast<std::size_t>((l.texel.y * kGlow.x + l.texel.x) * 4);
        texels[at] = l.b;
        texels[at + 1] = l.g;
        texels[at + 2] = l.r;
        texels[at + 3] = l.a;
    }
    return texels;
}

std::string describe(const std::vector<Rect>& rects) {
    std::string s;
    for (const Rect& r : rects) {
        s += "[" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + " - " +
             std::to_string(r.max.x) + "," + std::to_string(r.max.y) + "] ";
    }
    return s;
}

// Worked by hand: texel t lends to the window pixels 4t - 2 to 4t + 6 (its filtered read
// reaches half a texel before it and one and a half after), and cells are 64 pixels square.
const std::vector<Case> kCases = {
    {"nothing lit", {}, {}},
    {"alpha alone lights nothing", {{{100, 50}, 0, 0, 0, 200}}, {}},
    {"one texel in the middle of a cell", {{{100, 50}, 0, 0, 9, 0}}, {{{384, 192}, {448, 256}}}},
    {"blue alone is light", {{{100, 50}, 1, 0, 0, 0}}, {{{384, 192}, {448, 256}}}},
    {"a texel whose read reaches the cell before its own, cut along the frame",
     {{{16, 50}, 0, 5, 0, 0}},
     {{{8, 192}, {128, 256}}, {{0, 192}, {8, 256}}}},
    {"a texel whose read reaches the next cell up",
     {{{100, 63}, 0, 5, 0, 0}},
     {{{384, 192}, {448, 256}}, {{384, 256}, {448, 320}}}},
    {"neighbouring cells in a row make one rectangle",
     {{{100, 50}, 3, 3, 3, 0}, {{112, 50}, 3, 3, 3, 0}},
     {{{384, 192}, {512, 256}}}},
    {"the top right corner, cut into the middle and two strips",
     {{{319, 179}, 0, 0, 7, 0}},
     {{{1216, 704}, {1272, 712}}, {{1216, 712}, {1280, 720}}, {{1272, 704}, {1280, 712}}}},
};

TEST(GlowCellsTest, TheRectanglesCoverTheCellsALitTexelsFilteredReadReaches) {
    for (const Case& c : kCases) {
        const std::vector<Rect> rects = GlowCells::reached(glowWith(c.lit), kGlow, kWindow, kFrame);
        EXPECT_EQ(rects, c.expected) << c.name << ": got " << describe(rects);
    }
}

TEST(GlowCellsTest, AGlowLitAllOverCoversTheWholeWindowOnceInTheFramesFiveParts) {
    const std::vector<std::uint8_t> lit(static_cast<std::size_t>(kGlow.x * kGlow.y * 4), 1);
    const std::vector<Rect> rects = GlowCells::reached(lit, kGlow, kWindow, kFrame);
    long long area = 0;
    for (const Rect& r : rects) {
        area += static_cast<long long>(r.max.x - r.min.x) * (r.max.y - r.min.y);
    }
    EXPECT_EQ(area, 1280LL * 720LL);
    // One run a row of cells, each cut into what lies in the middle and in the frame's strips:
    // the bottom and top rows touch four parts (the middle, their own strip, left and right),
    // the ten between three.
    EXPECT_EQ(rects.size(), 2u * 4u + 10u * 3u) << describe(rects);
}

TEST(GlowCellsTest, AGlowTooShortForItsSizeOrAnEmptyWindowReachesNothing) {
    const std::vector<std::uint8_t> shortGlow(100, 255);
    EXPECT_TRUE(GlowCells::reached(shortGlow, kGlow, kWindow, kFrame).empty());
    const std::vector<std::uint8_t> lit(static_cast<std::size_t>(kGlow.x * kGlow.y * 4), 1);
    EXPECT_TRUE(GlowCells::reached(lit, kGlow, {0, 0}, kFrame).empty());
    EXPECT_TRUE(GlowCells::reached(lit, {0, 0}, kWindow, kFrame).empty());
}

}  // namespace
