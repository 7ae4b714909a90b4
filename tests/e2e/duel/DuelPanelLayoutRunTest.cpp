// The duel panel as a player first opens it: its status line stands clear of its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../race/GameRun.hpp"

namespace {

using e2e::rectOf;

TEST(DuelPanelLayoutRun, TheStatusLineEndsAboveTheButtons) {
    const auto folder = e2e::scratchFolder("duel-panel-layout");
    // DUEL is the fourth of the bottom row.
    const e2e::GameRun run = e2e::playScript(folder,
                                             "wait 3.2\ntap 740 660\nframes 5\n"
                                             "expect active Canvas/Duel true\n",
                                             "--dump-ui --ads off");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto info = rectOf(run, "Canvas/Duel/Box/Info");
    ASSERT_TRUE(info) << run.output;
    for (const char* button : {"Canvas/Duel/Box/FindMatch", "Canvas/Duel/Box/Leave"}) {
        const auto shown = rectOf(run, button);
        ASSERT_TRUE(shown) << "no " << button << " in the dumped UI";
        EXPECT_LE(info->bottom(), shown->y) << button;
    }
}

}  // namespace
