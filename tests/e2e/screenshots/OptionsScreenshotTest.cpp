// The options as a window shows them: the shared panel in the menu and in a race's pause, and
// the on-screen driving controls above the banner.
#include <gtest/gtest.h>

#include "ScreenshotFixture.hpp"

namespace {

using screenshots::ScreenshotTest;

constexpr glm::ivec3 kTabShown{242, 140, 26};
constexpr glm::ivec3 kTabHidden{64, 71, 92};
// The tab row of the panel, at the height of the tabs' centres (from the top).
constexpr int kTabsY = 222;
constexpr int kAudioTabX = 110;
constexpr int kKeysTabX = 550;

TEST_F(ScreenshotTest, TheOptionsPanelShowsOnePageAtATimeWithItsTabLit) {
    ASSERT_EQ(play("pref set Language string en\n"
                   "wait 3.5\n"
                   "click Canvas/MainMenu/Options\n"
                   "frames 3\n"
                   "screenshot @/options-audio.png\n"
                   "click Canvas/Options/Settings/KeysTab\n"
                   "frames 3\n"
                   "screenshot @/options-keys.png\n"
                   "click Canvas/Options/Settings/GraphicsTab\n"
                   "frames 3\n"
                   "screenshot @/options-graphics.png\n"
                   "quit\n",
                   "off"),
              0);
    const auto audio = shot("options-audio.png");
    ASSERT_TRUE(audio.ok()) << audio.error;
    EXPECT_TRUE(near(at(*audio.texture, kAudioTabX, kTabsY), kTabShown));
    EXPECT_TRUE(near(at(*audio.texture, kKeysTabX, kTabsY), kTabHidden));
    const auto keys = shot("options-keys.png");
    ASSERT_TRUE(keys.ok()) << keys.error;
    EXPECT_TRUE(near(at(*keys.texture, kKeysTabX, kTabsY), kTabShown));
    EXPECT_TRUE(near(at(*keys.texture, kAudioTabX, kTabsY), kTabHidden));
    // The key list's slot buttons are orange where the audio page has no buttons at all.
    EXPECT_TRUE(near(at(*keys.texture, 620, 279), kTabShown));
    EXPECT_FALSE(near(at(*audio.texture, 620, 279), kTabShown));
}

TEST_F(ScreenshotTest, ARaceBeforeAndAfterThePresetChangesFromItsPausePanel) {
    // The renderer's side of the presets draws what changes; these frames are for the eye. The
    // race starts at high, as the first start would pick on a fast machine.
    ASSERT_EQ(play("pref set Language string en\n"
                   "pref set ControllerType int 0\n"
                   "pref set GraphicsQuality int 2\n"
                   "wait 0.1\n"
                   "load 2\n"
                   "wait 5\n"
                   "screenshot @/race-high.png\n"
                   "click Canvas/Gameplay/Pause\n"
                   "frames 2\n"
                   "click Canvas/Gameplay/PauseButtons/OptionsButton\n"
                   "frames 2\n"
                   "click Canvas/Gameplay/Options/Settings/GraphicsTab\n"
                   "frames 2\n"
                   "click Canvas/Gameplay/Options/Settings/Graphics/GraphicsQuality/Less\n"
                   "click Canvas/Gameplay/Options/Settings/Graphics/GraphicsQuality/Less\n"
                   "frames 2\n"
                   "expect pref GraphicsQuality 0\n"
                   "screenshot @/race-options.png\n"
                   "click Canvas/Gameplay/Options/Back\n"
                   "frames 2\n"
                   "click Canvas/Gameplay/PauseButtons/Resume\n"
                   "frames 3\n"
                   "screenshot @/race-low.png\n"
                   "quit\n",
                   "off"),
              0);
    const auto high = shot("race-high.png");
    ASSERT_TRUE(high.ok()) << high.error;
    // The on-screen gas pedal: dark and see-through over the road, with its white caption.
    EXPECT_GT(litPixels(*high.texture, {1126, 500}, {1236, 570}), 50) << "the GAS caption";
    const auto options = shot("race-options.png");
    ASSERT_TRUE(options.ok()) << options.error;
    // The race's panel sits higher: it has no top bar above it.
    EXPECT_TRUE(near(at(*options.texture, 770, 190), kTabShown)) << "the graphics tab";
    ASSERT_TRUE(shot("race-low.png").ok());
}

}  // namespace
