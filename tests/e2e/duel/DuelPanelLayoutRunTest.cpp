// The duel panel as a player first opens it: its status line stands clear of its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../race/GameRun.hpp"

namespace {

using e2e::rectOf;

/// A run that taps DUEL, the fourth of the bottom row, and dumps the panel as it first opens.
e2e::GameRun openedDuelPanel(const std::string& folderName) {
    // The folder name is part of the path, so the two tests use different names and never share a
    // profile or output file.
    const auto folder = e2e::scratchFolder(folderName);
    e2e::GameRun run = e2e::playScript(folder,
                                       "wait 3.2\ntap 740 660\nframes 5\n"
                                       "expect active Canvas/Duel true\n",
                                       "--dump-ui --ads off");
    // The GameRun already holds the output and the dumped UI in memory, so the folder can go
    // before any assertion; a failing ASSERT in the test then leaves no files behind.
    std::filesystem::remove_all(folder);
    return run;
}

TEST(DuelPanelLayoutRun, TheStatusLineEndsAboveTheButtons) {
    const e2e::GameRun run = openedDuelPanel("duel-panel-layout");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto info = rectOf(run, "Canvas/Duel/Box/Info");
    ASSERT_TRUE(info) << run.output;
    for (const char* button : {"Canvas/Duel/Box/FindMatch", "Canvas/Duel/Box/Leave"}) {
        const auto shown = rectOf(run, button);
        ASSERT_TRUE(shown) << "no " << button << " in the dumped UI";
        // Since y grows downwards, the bottom edge may touch a button's top but not pass it.
        EXPECT_LE(info->bottom(), shown->y) << button;
    }
}

TEST(DuelPanelLayoutRun, BeforeAMatchBothFramesShowAPlaceholderAndTheOpponentsAQuestionMark) {
    const e2e::GameRun run = openedDuelPanel("duel-panel-placeholder");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* side : {"My", "Enemy"}) {
        const std::string frame = std::string("Canvas/Duel/Box/") + side + "Frame";
        const auto framed = rectOf(run, frame);
        const auto figure = rectOf(run, frame + "/Placeholder");
        ASSERT_TRUE(framed && figure) << side << " has no placeholder\n" << run.output;
        // A figure 128 wide set 4 in from the left and the top is centred only in a frame 136 on a
        // side, so a resized frame has to change these numbers too.
        EXPECT_EQ(figure->width, 128) << side;
        EXPECT_EQ(figure->x - framed->x, 4) << side << ": centred in its frame";
        EXPECT_EQ(figure->y - framed->y, 4) << side << ": centred in its frame";
        // rectOf finds nothing for a path that is not in the dump, which is how the missing
        // picture shows here.
        EXPECT_FALSE(rectOf(run, frame + "/" + side + "Avatar")) << side << ": no picture yet";
    }
    // at() throws when the path is absent, which also fails the test, while count() lets the next
    // check ask for absence.
    EXPECT_EQ(run.texts.at("Canvas/Duel/Box/EnemyFrame/Placeholder/Unknown"), "?");
    EXPECT_EQ(run.texts.count("Canvas/Duel/Box/MyFrame/Placeholder/Unknown"), 0U)
        << "the player is known";
}

}  // namespace
