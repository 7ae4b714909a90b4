// The duel panel as a player first opens it: its status line stands clear of its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../race/GameRun.hpp"

namespace {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Rect rectAt(const e2e::GameRun& run, const std::string& path) {
    for (const auto& entry : run.ui) {
        if (entry.value("path", "") == path) {
            const auto& r = entry.at("rect");
            return {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
        }
    }
    ADD_FAILURE() << "no " << path << " in the dumped UI";
    return {};
}

TEST(DuelPanelLayoutRun, TheStatusLineEndsAboveTheButtons) {
    const auto folder = e2e::scratchFolder("duel-panel-layout");
    // DUEL is the fourth of the bottom row.
    const e2e::GameRun run = e2e::playScript(folder,
                                             "wait 3.2\ntap 740 660\nframes 5\n"
                                             "expect active Canvas/Duel true\n",
                                             "--dump-ui --ads off");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const Rect info = rectAt(run, "Canvas/Duel/Box/Info");
    for (const char* button : {"Canvas/Duel/Box/FindMatch", "Canvas/Duel/Box/Leave"}) {
        EXPECT_LE(info.y + info.height, rectAt(run, button).y) << button;
    }
}

}  // namespace
