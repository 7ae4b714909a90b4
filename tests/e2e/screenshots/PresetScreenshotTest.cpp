// The three graphics presets in a day, a night and a rainy race, taken one after another in the
// same races (a preset applies at once), so their looks can be compared.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "ScreenshotFixture.hpp"

namespace {

using screenshots::ScreenshotTest;

constexpr std::array<const char*, 3> kPresets{"low", "medium", "high"};
// The first three race scenes: a clear day, a night and rain.
constexpr std::array<std::pair<int, const char*>, 3> kScenes{
    {{2, "day"}, {3, "night"}, {4, "rain"}}};

/// The preset and its own switches (bloom, high-quality lights, lens flares), as a first start
/// stores them.
std::string presetLines(int preset) {
    const int bloom = preset == 2 ? 1 : 0;
    const int rest = preset == 0 ? 0 : 1;
    return "pref set GraphicsQuality int " + std::to_string(preset) + "\n" + "pref set Bloom int " +
           std::to_string(bloom) + "\n" + "pref set HQLights int " + std::to_string(rest) + "\n" +
           "pref set LensFlare int " + std::to_string(rest) + "\n";
}

glm::vec3 meanColour(const engine::Texture& image, glm::ivec2 from, glm::ivec2 to) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int y = from.y; y < to.y; y += 2) {
        for (int x = from.x; x < to.x; x += 2, ++count) {
            const auto i = static_cast<std::size_t>((y * image.width() + x) * 4);
            sum += glm::vec3(image.pixels()[i], image.pixels()[i + 1], image.pixels()[i + 2]);
        }
    }
    return sum / static_cast<float>(count);
}

float brightness(const glm::vec3& c) {
    return (c.r + c.g + c.b) / 3.0f;
}

// The road just ahead of the standing car, in its headlights at night.
constexpr glm::ivec2 kAheadFrom{580, 300};
constexpr glm::ivec2 kAheadTo{700, 340};
// The asphalt far to the left of the car, which no lamp reaches.
constexpr glm::ivec2 kAsideFrom{60, 620};
constexpr glm::ivec2 kAsideTo{260, 700};
// Sky, hills and roadside above the road.
constexpr glm::ivec2 kSceneryFrom{300, 130};
constexpr glm::ivec2 kSceneryTo{980, 240};

TEST_F(ScreenshotTest, EachPresetKeepsTheLookOfTheDayTheNightAndTheRainWithTheRoadLitAtNight) {
    std::string script = "pref set ControllerType int 0\nwait 0.1\n";
    for (const auto& [scene, name] : kScenes) {
        script += "load " + std::to_string(scene) + "\nwait 5\n";
        for (int preset = 0; preset < 3; ++preset) {
            script += presetLines(preset) + "frames 3\nscreenshot @/" + name + "-" +
                      kPresets[static_cast<std::size_t>(preset)] + ".png\n";
        }
    }
    ASSERT_EQ(play(script + "quit\n", "off"), 0);

    for (const auto& [scene, name] : kScenes) {
        const auto low = shot(std::string(name) + "-low.png");
        const auto high = shot(std::string(name) + "-high.png");
        ASSERT_TRUE(low.ok()) << name << ": " << low.error;
        ASSERT_TRUE(high.ok()) << name << ": " << high.error;
        ASSERT_TRUE(shot(std::string(name) + "-medium.png").ok()) << name;
        const glm::vec3 lowScenery = meanColour(*low.texture, kSceneryFrom, kSceneryTo);
        const glm::vec3 highScenery = meanColour(*high.texture, kSceneryFrom, kSceneryTo);
        const glm::vec3 difference = glm::abs(lowScenery - highScenery);
        EXPECT_LT(std::max({difference.r, difference.g, difference.b}), 30.0f)
            << name << ": the low preset's scenery looks as the high one's";
    }
    const auto night = shot("night-low.png");
    const float ahead = brightness(meanColour(*night.texture, kAheadFrom, kAheadTo));
    const float aside = brightness(meanColour(*night.texture, kAsideFrom, kAsideTo));
    EXPECT_GT(ahead, 2.0f * aside + 8.0f) << "the low preset's headlights light the road at night";
    const float highAhead =
        brightness(meanColour(*shot("night-high.png").texture, kAheadFrom, kAheadTo));
    EXPECT_GT(ahead, 0.75f * highAhead) << "about as lit as the high preset draws it";
}

}  // namespace
