// Menu panels as a player opens them by tapping, checked on the dumped rectangles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../race/GameRun.hpp"

namespace {

using e2e::rectOf;

TEST(MenuLayoutRun, TheCoinsPanelsAdvertStaysBelowTheTopBarAtTheTopRight) {
    const auto folder = e2e::scratchFolder("menu-layout-coins");
    // Close the app-open advert, then COINS, the last of the bottom row.
    const e2e::GameRun run = e2e::playScript(folder,
                                             "wait 3.2\ntap 1200 35\ntap 1140 660\nframes 3\n"
                                             "expect active AdCanvas/Rectangle true\n",
                                             "--dump-ui --ads fill");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto advert = rectOf(run, "AdCanvas/Rectangle");
    const auto bar = rectOf(run, "Canvas/TopBar");
    const auto experience = rectOf(run, "Canvas/TopBar/ExpBar");
    ASSERT_TRUE(advert && bar && experience) << run.output;
    EXPECT_EQ(advert->y, bar->bottom());
    EXPECT_EQ(advert->right(), 1280);
    EXPECT_EQ(advert->width, 300);
    EXPECT_EQ(advert->height, 250);
    EXPECT_FALSE(advert->overlaps(*experience));
}

}  // namespace
