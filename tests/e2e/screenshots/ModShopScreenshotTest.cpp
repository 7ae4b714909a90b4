#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ScreenshotFixture.hpp"

namespace {

using screenshots::ScreenshotTest;

struct Section {
    const char* shot;
    const char* button;  // the section button's centre, "x y"
};

// The section buttons down the right, from PAINT to PLATE.
constexpr std::array<Section, 8> kSections{{
    {"paint.png", "1165 103"},
    {"rims.png", "1165 154"},
    {"upgrades.png", "1165 205"},
    {"suspension.png", "1165 256"},
    {"camber.png", "1165 307"},
    {"calipers.png", "1165 358"},
    {"stickers.png", "1165 409"},
    {"plate.png", "1165 460"},
}};

// Where the car stands in the section poses: between the statistics and the section buttons,
// above the strip of items.
constexpr glm::ivec2 kCarFrom{320, 250};
constexpr glm::ivec2 kCarTo{1040, 480};

/// The share of sampled pixels of a box that differ between two shots.
double changedShare(const engine::Texture& a, const engine::Texture& b, glm::ivec2 from,
                    glm::ivec2 to) {
    int changed = 0;
    int samples = 0;
    for (int y = from.y; y < to.y; y += 4) {
        for (int x = from.x; x < to.x; x += 4, ++samples) {
            const auto i = static_cast<std::size_t>((y * a.width() + x) * 4);
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d += std::abs(static_cast<int>(a.pixels()[i + c]) - b.pixels()[i + c]);
            }
            changed += d > 36 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / samples;
}

TEST_F(ScreenshotTest, EachModShopSectionShowsTheCarFromItsPoseAndItsItemsAndADragTurnsIt) {
    std::string script =
        "wait 3.5\n"
        "expect scene 1\n"
        "tap 340 660\n"
        "tap 810 402\n";
    for (const Section& section : kSections) {
        script += std::string("tap ") + section.button + "\nwait 2.3\nscreenshot @/" +
                  section.shot + "\n";
    }
    // On the plate section, drag across the empty sky and let the turn run out.
    script +=
        "drag 400 180 900 180 30\n"
        "wait 1.5\n"
        "screenshot @/dragged.png\n"
        "quit\n";
    ASSERT_EQ(play(script, "off"), 0);

    std::array<engine::PngCodec::Decoded, kSections.size()> shots;
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        shots[i] = shot(kSections[i].shot);
        ASSERT_TRUE(shots[i].ok()) << kSections[i].shot << ": " << shots[i].error;
        const engine::Texture& image = *shots[i].texture;
        EXPECT_GT(litPixels(image, {560, 495}, {920, 528}), 150)
            << kSections[i].shot << ": the section's title";
        EXPECT_GT(litPixels(image, {240, 540}, {1250, 680}), 400)
            << kSections[i].shot << ": its items' captions and prices";
    }
    // Every pose frames the car its own way: each shot differs from the one before it.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(changedShare(*shots[i - 1].texture, *shots[i].texture, kCarFrom, kCarTo), 0.1)
            << kSections[i - 1].shot << " and " << kSections[i].shot;
    }
    const auto dragged = shot("dragged.png");
    ASSERT_TRUE(dragged.ok()) << dragged.error;
    EXPECT_GT(changedShare(*shots.back().texture, *dragged.texture, {0, 100}, {1060, 480}), 0.2)
        << "the drag turned the car";
}

}  // namespace
