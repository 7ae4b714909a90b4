/*
 * Plays the real game from short scripts and judges its boot screen, menu, race, adverts, rewards
 * and sign-in by the pixels of the screenshots it saves. A test hands a script to play, requires
 * exit status 0, and only then decodes the pictures with shot and samples them. Coordinates are
 * fixed for the 1280x720 window that play asks for, so a moved layout needs new numbers here.
 * Colours are compared through near, which allows 12 per channel, and captions are found by
 * counting near-white pixels. The fixture gives a test its own folder and profile, so preferences
 * set in one script don't reach another test.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "ScreenshotFixture.hpp"

namespace {

using screenshots::ScreenshotTest;
namespace fs = std::filesystem;

// The boot screen's title sits above the middle; its loading bar low down, orange as it fills
// over the grey of what is still to come.
constexpr glm::ivec2 kTitleFrom{340, 220};
// Exclusive corner: the box is 600 by 120, or 72000 pixels, of which the title must light more
// than 4000.
constexpr glm::ivec2 kTitleTo{940, 340};
constexpr glm::ivec3 kBarFill{255, 140, 25};
constexpr glm::ivec3 kBarBack{51, 56, 71};

TEST_F(ScreenshotTest, BootScreenShowsTheTitleAndTheFillingBarThenTheMenuReplacesIt) {
    // Half a second in, the bar is only part full, so one shot can show the fill at its left end
    // and the grey at its right.
    ASSERT_EQ(play("wait 0.5\n"
                   "screenshot @/boot.png\n"
                   "wait 3\n"
                   "expect scene 1\n"
                   "screenshot @/menu.png\n"
                   "quit\n"),
              0);
    const auto boot = shot("boot.png");
    ASSERT_TRUE(boot.ok()) << "boot.png: " << boot.error;
    // The size is asserted before any pixel is read: at computes an index from x, y and the width
    // without a bounds check, so a smaller picture would be read out of range.
    ASSERT_EQ(boot.texture->width(), 1280);
    ASSERT_EQ(boot.texture->height(), 720);
    EXPECT_GT(litPixels(*boot.texture, kTitleFrom, kTitleTo), 4000) << "the title's lit text";
    EXPECT_TRUE(near(at(*boot.texture, 330, 580), kBarFill)) << "the bar's filled start";
    EXPECT_TRUE(near(at(*boot.texture, 950, 580), kBarBack)) << "the bar's empty end";

    const auto menu = shot("menu.png");
    ASSERT_TRUE(menu.ok()) << "menu.png: " << menu.error;
    // The menu's own scene (its car on show) now fills the title's place: most of it changed.
    int unchanged = 0;
    int total = 0;
    // A step of 4 both ways gives 150 by 30, or 4500 samples; the test fails once 2250 of them
    // still match the boot shot.
    for (int y = kTitleFrom.y; y < kTitleTo.y; y += 4) {
        for (int x = kTitleFrom.x; x < kTitleTo.x; x += 4) {
            // The boot pixel serves as the expected colour, so a sample counts as unchanged when
            // no channel moved by more than 12.
            unchanged += near(at(*menu.texture, x, y), at(*boot.texture, x, y)) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_LT(unchanged, total / 2) << "the boot title and its backdrop are gone";
    EXPECT_FALSE(near(at(*menu.texture, 330, 580), kBarFill)) << "the full bar hid itself";
}

TEST_F(ScreenshotTest, ARaceShowsThePlayersCarOnTheRoadUnderTheHud) {
    ASSERT_EQ(play("wait 0.1\n"
                   "load 2\n"
                   "wait 5\n"
                   "expect scene 2\n"
                   "screenshot @/race.png\n"
                   "quit\n",
                   "off"),
              0);
    const auto race = shot("race.png");
    ASSERT_TRUE(race.ok()) << "race.png: " << race.error;
    const engine::Texture& image = *race.texture;
    // Share of a box's samples that look like dark grey road, from 0 to 1. The box must not be
    // empty, since the count of samples is the divisor.
    auto asphaltShare = [&image](glm::ivec2 from, glm::ivec2 to) {
        int asphalt = 0;
        int samples = 0;
        for (int y = from.y; y < to.y; y += 4) {
            for (int x = from.x; x < to.x; x += 4, ++samples) {
                const glm::ivec3 c = at(image, x, y);
                // Blue may stray further from green than red may, which lets bluish greys pass:
                // {60, 65, 80} differs by 5 and 15 and counts as grey.
                const bool grey = std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 24;
                // The whole && chain is the condition of the ?:, so a sample adds 1 only if it is
                // grey and its red lies from 16 to 129. That leaves out near-black and pale greys.
                asphalt += grey && c.r > 15 && c.r < 130 ? 1 : 0;
            }
        }
        // The cast comes before the division; two ints would divide to 0 for any share below 1.
        return static_cast<double>(asphalt) / samples;
    };
    // The chase camera keeps the car in the middle of the lower half, on dark grey asphalt.
    EXPECT_GT(asphaltShare({540, 640}, {740, 700}), 0.6) << "the road under the car";
    // An upper limit this time: bare road here would push the share up, so a low one means
    // something else covers the asphalt.
    EXPECT_LT(asphaltShare({560, 420}, {720, 560}), 0.4) << "the car standing on the road";
    EXPECT_GT(litPixels(image, {20, 15}, {280, 105}), 100) << "the score on the HUD";
}

TEST_F(ScreenshotTest, TheCareerBoardShowsWonNewestAndLockedMissionsAndTheSelectedOnesText) {
    // A stored level of 3 gives three won rows, makes mission 4 the newest, and leaves 5 to 7
    // locked.
    ASSERT_EQ(play("pref set CarrierLevel int 3\n"
                   "wait 4\n"
                   "expect scene 1\n"
                   "click Canvas/MainMenu/Career\n"
                   "wait 0.5\n"
                   "screenshot @/career.png\n"
                   "quit\n"),
              0);
    const auto career = shot("career.png");
    ASSERT_TRUE(career.ok()) << "career.png: " << career.error;
    const engine::Texture& image = *career.texture;
    // Rows of 60 px every 68 px from y 152; their left edge shows the look's colour.
    auto rowColour = [&image](int mission) { return at(image, 46, 152 + 68 * (mission - 1) + 56); };
    // The three looks differ from one another by more than 24 in some channel (won and locked by
    // 39 in blue), so with a tolerance of 12 no pixel can match two of them.
    const glm::ivec3 won{33, 51, 87};
    const glm::ivec3 newest{82, 51, 20};
    const glm::ivec3 locked{41, 41, 48};
    // Samples fall 56 px into a 60 px row, just above its lower edge: y is 208, 276 and 344 for
    // missions 1 to 3, and 616 for mission 7.
    for (int mission = 1; mission <= 3; ++mission) {
        EXPECT_TRUE(near(rowColour(mission), won)) << "mission " << mission << " won";
    }
    EXPECT_TRUE(near(rowColour(4), newest)) << "mission 4, the newest, selected";
    for (int mission = 5; mission <= 7; ++mission) {
        EXPECT_TRUE(near(rowColour(mission), locked)) << "mission " << mission << " locked";
    }
    // Mission 4's row runs from y 356 to 416, so this box stays inside it and counts no text of
    // its neighbours.
    EXPECT_GT(litPixels(image, {110, 361}, {330, 413}), 150) << "mission 4's kind and name";
    EXPECT_GT(litPixels(image, {610, 189}, {770, 259}), 150) << "the selected mission's number";
    EXPECT_GT(litPixels(image, {610, 276}, {1190, 424}), 600) << "its description";
    EXPECT_GT(litPixels(image, {770, 519}, {1030, 589}), 150) << "START";
}

TEST_F(ScreenshotTest, HeadlessRunsSkipScreenshotsAndCarryOn) {
    // The same script without a display must neither fail nor write a file.
    const char* display = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv may not survive the unsetenv below.
    // Empty stands for nothing to restore.
    const std::string saved = display ? display : "";
    // play passes this process's environment to the game, so the variable has to go before the
    // call.
    unsetenv("DISPLAY");
    const int status = play("screenshot @/none.png\nwait 0.2\nquit\n");
    // Put back before the checks, because later tests in the same process start the game with this
    // environment and need the display.
    if (!saved.empty()) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(folder / "none.png"));
}

// Adverts and the reward screens: the house adverts' blue, the buttons' orange.
constexpr glm::ivec3 kHouseAdvert{41, 115, 217};
// Its red is 13 below the loading bar's orange, one more than near allows, so the two constants
// can't stand in for each other.
constexpr glm::ivec3 kButton{242, 140, 25};

TEST_F(ScreenshotTest, BootShowsTitleAndBarWithTheAppOpenAdvertOnlyWhenTheBarHasFilled) {
    // The bar fills over two seconds of game time and the advert stays three; the shots leave a
    // second either way for a loaded machine whose game time falls behind.
    ASSERT_EQ(play("wait 1\n"
                   "screenshot @/boot.png\n"
                   "wait 2\n"
                   "screenshot @/app-open.png\n"
                   "quit\n",
                   "fill"),
              0);
    const auto boot = shot("boot.png");
    ASSERT_TRUE(boot.ok()) << "boot.png: " << boot.error;
    EXPECT_GT(litPixels(*boot.texture, kTitleFrom, kTitleTo), 4000) << "the title shows";
    EXPECT_TRUE(near(at(*boot.texture, 330, 580), kBarFill)) << "the bar shows";
    // The same pixel is read in both shots: it must not be blue here and must be blue in the later
    // one, so a blue backdrop can't pass for the advert.
    EXPECT_FALSE(near(at(*boot.texture, 1125, 5), kHouseAdvert)) << "no advert yet";
    const auto appOpen = shot("app-open.png");
    ASSERT_TRUE(appOpen.ok()) << "app-open.png: " << appOpen.error;
    EXPECT_TRUE(near(at(*appOpen.texture, 1125, 5), kHouseAdvert)) << "the advert's close button";
}

TEST_F(ScreenshotTest, TheWheelTurnsAndStopsWithADrawnSectorUnderThePointer) {
    // The colours of sectors 0 to 6, which the spin can draw, and of the eighth, which it cannot.
    const glm::ivec3 drawable[] = {{217, 51, 51},  {38, 115, 217}, {51, 166, 77}, {230, 140, 25},
                                   {140, 64, 179}, {25, 153, 166}, {217, 77, 128}};
    // Differs from the seven drawable colours by more than 24 in some channel, so one pixel can't
    // be taken for both.
    const glm::ivec3 eighth{77, 77, 89};
    // The prize is dismissed before the last shot because its message lies over the wheel and
    // would hide the sector under the pointer.
    ASSERT_EQ(play("wait 3.2\n"
                   "tap 940 660\n"
                   "wait 0.5\n"
                   "screenshot @/wheel.png\n"
                   "tap 1060 402\n"
                   "wait 4\n"
                   "screenshot @/wheel-turning.png\n"
                   "wait 0.2\n"
                   "screenshot @/wheel-turning-on.png\n"
                   // The spin runs on game time, which a loaded machine lets fall behind.
                   "wait 24\n"
                   "expect active Canvas/LuckyWheel/WheelPrize true\n"
                   "screenshot @/wheel-prize.png\n"
                   "tap 640 462\n"
                   "wait 0.5\n"
                   "screenshot @/wheel-stopped.png\n"
                   "quit\n"),
              0);
    const auto turning = shot("wheel-turning.png");
    const auto turningOn = shot("wheel-turning-on.png");
    ASSERT_TRUE(turning.ok() && turningOn.ok());
    int moved = 0;
    // Takes 40 samples along one row of the disc. Only more than 10 need to change, since a point
    // can stay within the same sector, and so the same colour, in both shots.
    for (int x = 250; x < 650; x += 10) {
        moved += near(at(*turning.texture, x, 300), at(*turningOn.texture, x, 300)) ? 0 : 1;
    }
    EXPECT_GT(moved, 10) << "the disc turns between two shots a fifth of a second apart";

    const auto prize = shot("wheel-prize.png");
    ASSERT_TRUE(prize.ok());
    EXPECT_GT(litPixels(*prize.texture, {340, 282}, {940, 382}), 300) << "the prize message";

    const auto stopped = shot("wheel-stopped.png");
    ASSERT_TRUE(stopped.ok());
    // Just under the pointer's tip, inside the rim.
    const glm::ivec3 underPointer = at(*stopped.texture, 452, 198);
    bool isDrawable = false;
    for (const glm::ivec3& colour : drawable) {
        isDrawable = isDrawable || near(underPointer, colour);
    }
    // Passes if any drawable colour matches; the message prints the colour found, which helps when
    // the pointer or the wheel has moved.
    EXPECT_TRUE(isDrawable) << "found " << underPointer.r << "," << underPointer.g << ","
                            << underPointer.b;
    EXPECT_FALSE(near(underPointer, eighth));
}

TEST_F(ScreenshotTest, TheCoinsPanelOffersItsAdvertsBesideTheMediumRectangle) {
    // Past the app-open advert, which closes on its own.
    ASSERT_EQ(play("wait 6.5\n"
                   "expect active AdCanvas/FullScreen false\n"
                   "tap 1140 660\n"
                   "wait 0.5\n"
                   "screenshot @/coins.png\n"
                   "quit\n",
                   "fill"),
              0);
    const auto coins = shot("coins.png");
    ASSERT_TRUE(coins.ok()) << "coins.png: " << coins.error;
    EXPECT_TRUE(near(at(*coins.texture, 1130, 290), kHouseAdvert)) << "the rectangle, top right";
    EXPECT_FALSE(near(at(*coins.texture, 1100, 46), kHouseAdvert))
        << "the top bar's EXP bar, clear of the rectangle";
    EXPECT_TRUE(near(at(*coins.texture, 280, 430), kButton)) << "the coins offer's WATCH AD";
    EXPECT_TRUE(near(at(*coins.texture, 580, 430), kButton)) << "the token offer's WATCH AD";
    EXPECT_GT(litPixels(*coins.texture, {230, 297}, {490, 387}), 300) << "2000 COINS";
}

TEST_F(ScreenshotTest, ARewardsMessageHidesTheOfferBehindIt) {
    // The message box lies over the "2000 COINS" caption; between its own text and its OK button
    // it shows one flat colour, none of the caption behind it.
    ASSERT_EQ(play("wait 6.5\n"
                   "expect active AdCanvas/FullScreen false\n"
                   "tap 1140 660\n"
                   "wait 0.5\n"
                   "tap 360 447\n"
                   "wait 7\n"
                   "tap 1200 35\n"
                   "wait 0.5\n"
                   "expect pref Currency 5500\n"
                   "screenshot @/reward.png\n"
                   "quit\n",
                   "fill"),
              0);
    const auto reward = shot("reward.png");
    ASSERT_TRUE(reward.ok()) << "reward.png: " << reward.error;
    // This box lies inside the one where the coins panel test counts the "2000 COINS" caption, so
    // a see-through message would show letters here. The limit is 3 per channel, much tighter than
    // near's 12, to catch a faint trace.
    expectOneFlatColour(*reward.texture, {370, 330}, {480, 360}, "the offer");
}

TEST_F(ScreenshotTest, TheWheelsPrizeMessageHidesTheWheelBehindIt) {
    // The prize box lies over the stopped wheel; between its message and its OK button it shows
    // one flat colour, none of the wheel's sectors behind it.
    ASSERT_EQ(play("wait 6.5\n"
                   "tap 940 660\n"
                   "wait 0.5\n"
                   "tap 1060 402\n"
                   "wait 32\n"
                   "expect active Canvas/LuckyWheel/WheelPrize true\n"
                   "screenshot @/prize.png\n"
                   "quit\n",
                   "fill"),
              0);
    const auto prize = shot("prize.png");
    ASSERT_TRUE(prize.ok()) << "prize.png: " << prize.error;
    expectOneFlatColour(*prize.texture, {360, 362}, {530, 392}, "the wheel");
}

TEST_F(ScreenshotTest, TheResultsOfferTheirAdvertRewardsAboveTheBanner) {
    // With a distance of 1000000 and a time of 6 the run ends by itself, so the script reaches the
    // results without any driving.
    ASSERT_EQ(play("pref set SelectedModeIndex int 2\n"
                   "pref set TimeAttackDistance int 1000000\n"
                   "pref set timeAttacktime float 6\n"
                   "load 3\n"
                   "wait 24\n"
                   "expect active Canvas/GameOver/Content true\n"
                   "screenshot @/results.png\n"
                   "quit\n",
                   "fill"),
              0);
    const auto results = shot("results.png");
    ASSERT_TRUE(results.ok()) << "results.png: " << results.error;
    // The buttons repeat every 310 px; x 40 is near the first one's left edge, clear of the
    // caption counted below.
    for (const int x : {40, 350, 660, 970}) {
        EXPECT_TRUE(near(at(*results.texture, x, 550), kButton)) << "a bottom-row button at " << x;
    }
    EXPECT_TRUE(near(at(*results.texture, 330, 700), kHouseAdvert)) << "the banner below";
    EXPECT_GT(litPixels(*results.texture, {30, 545}, {320, 615}), 200) << "+500 COINS (AD)";
}

TEST_F(ScreenshotTest, TheLongestNameStaysInsideTheSignInFieldAndTheTopBar) {
    // W is among the widest letters, so a row of them is the hardest case for the field and the
    // bar. The text check confirms the name was kept whole, not shortened to fit.
    ASSERT_EQ(play("wait 3.5\n"
                   "tap 715 32\n"
                   "tap 650 255\n"
                   "type WWWWWWWWWWWWWWWW\n"
                   "frames 3\n"
                   "screenshot @/field.png\n"
                   "tap 520 515\n"
                   "frames 6\n"
                   "expect text Canvas/TopBar/UserName WWWWWWWWWWWWWWWW\n"
                   "screenshot @/bar.png\n"
                   "quit\n",
                   "off"),
              0);
    const auto field = shot("field.png");
    const auto bar = shot("bar.png");
    // Both errors are printed, as either shot may be the one that failed.
    ASSERT_TRUE(field.ok() && bar.ok()) << field.error << bar.error;
    EXPECT_GT(litPixels(*field.texture, {500, 232}, {800, 278}), 200) << "the name in its field";
    // The strip ends 2 px left of the box above and must hold no near-white pixel at all, so even
    // a sliver of a letter fails.
    EXPECT_EQ(litPixels(*field.texture, {460, 232}, {498, 278}), 0)
        << "the name runs left out of its field, over NAME";
    EXPECT_GT(litPixels(*bar.texture, {525, 15}, {662, 50}), 100) << "the name in the top bar";
    // The same check for the top bar: text that grows too wide to the left would light this strip.
    EXPECT_EQ(litPixels(*bar.texture, {445, 15}, {476, 50}), 0)
        << "the name runs left over the avatar and the token count";
}

}  // namespace
