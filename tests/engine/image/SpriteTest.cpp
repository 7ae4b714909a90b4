/*
 * Checks that a sprite keeps only the part of a requested pixel rectangle that lies inside its
 * texture, and what it reports when no rectangle or no texture is given.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/image/Sprite.hpp"

namespace {

using engine::PixelRect;
using engine::Sprite;
using engine::Texture;

TEST(SpriteTest, RectangleIsClippedToTheTexture) {
    const auto texture =
        std::make_shared<const Texture>("atlas", 64, 32, std::vector<std::uint8_t>(64 * 32 * 4));
    struct Case {
        const char* name;
        PixelRect asked;
        PixelRect kept;
    };
    // Clipping moves edges, not just the origin: x -10 with width 20 ends at 10, so 0 to 10
    // remains. In the last row 1 + 0x7FFFFFFF does not fit a 32-bit int, so the far edge must be
    // found without overflow.
    const Case cases[] = {
        {"inside", {8, 4, 16, 16}, {8, 4, 16, 16}},
        {"over the right and bottom", {60, 30, 16, 16}, {60, 30, 4, 2}},
        {"starting left of the texture", {-10, 0, 20, 5}, {0, 0, 10, 5}},
        {"outside", {100, 100, 5, 5}, {64, 32, 0, 0}},
        {"negative size", {10, 10, -5, 5}, {10, 10, 0, 5}},
        {"huge size", {1, 1, 0x7FFFFFFF, 0x7FFFFFFF}, {1, 1, 63, 31}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sprite(texture, c.asked).rect(), c.kept) << c.name;
    }
    EXPECT_EQ(Sprite(texture).rect(), (PixelRect{0, 0, 64, 32}));
    EXPECT_EQ(Sprite(nullptr).rect(), (PixelRect{0, 0, 0, 0}));
}

}  // namespace
