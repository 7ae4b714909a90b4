// Whole races through the real game program: headless, under the autopilot, on a fresh profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "GameRun.hpp"

namespace {

namespace fs = std::filesystem;

using e2e::GameRun;

class RaceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parameterised names hold a '/', which a folder name cannot.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder = e2e::scratchFolder(name);
    }
    void TearDown() override { fs::remove_all(folder); }

    GameRun play(const std::string& script) { return e2e::playScript(folder, script, "--seed 7"); }

    fs::path folder;
};

/// A time attack whose finish lies out of reach ends on the timer, so the race always ends.
std::string timedRace(int scene, int seconds) {
    return "pref set SelectedModeIndex int 2\n"
           "pref set TimeAttackDistance int 1000000\n"
           "pref set timeAttacktime float " +
           std::to_string(seconds) +
           "\n"
           "pref set Currency int 1000\n"
           "pref set EXP int 1000\n"
           "load " +
           std::to_string(scene) +
           "\n"
           "wait " +
           std::to_string(seconds + 8) +
           "\n"
           "expect scene " +
           std::to_string(scene) + "\n";
}

TEST_F(RaceRunTest, ATimedRacePaysCoinsExperienceTokensAndDistance) {
    const GameRun run = play(timedRace(2, 150));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(run.prefs.is_object()) << run.output;
    const int coins = run.prefs.value("Currency", 0) - 1000;
    const int experience = run.prefs.value("EXP", 0) - 1000;
    const float distance = run.prefs.value("TotalDistance", 0.0f);
    EXPECT_GT(coins, 0) << run.output;
    EXPECT_EQ(coins, experience);
    EXPECT_GT(distance, 2.0f) << "the autopilot should cover kilometres in 150 s";
    // A race pays a token per band passed: over 2, 4.5, 7 and 10 km.
    const int tokens =
        (distance > 2.0f) + (distance > 4.5f) + (distance > 7.0f) + (distance > 10.0f);
    EXPECT_EQ(run.prefs.value("Token", 0), tokens);
    EXPECT_EQ(run.prefs.value("TotalPlayedCount", 0), 1);
}

class EveryRaceScene : public RaceRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryRaceScene, LoadsAndRaces) {
    const GameRun run = play(timedRace(GetParam(), 20));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_GT(run.prefs.value("TotalDistance", 0.0f), 0.2f) << run.output;
    EXPECT_EQ(run.prefs.value("TotalPlayedCount", 0), 1) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryRaceScene, ::testing::Range(2, 10));

TEST_F(RaceRunTest, ThePursuerRunsClearOfThePedals) {
    // The police car rises towards the player's car through the height of the pedals; where it
    // crossed the brake, the pedal hid half of it. Its lane may not share a column with any
    // on-screen control.
    const GameRun run = e2e::playScript(folder,
                                        "pref set SelectedModeIndex int 3\n"
                                        "pref set escapeSpeedLimit float 40\n"
                                        "load 4\n"
                                        "wait 14\n"
                                        "expect active Canvas/Gameplay/PursuerLane/Pursuer true\n",
                                        "--seed 7 --dump-ui");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto pursuer = e2e::rectOf(run, "Canvas/Gameplay/PursuerLane/Pursuer");
    ASSERT_TRUE(pursuer) << run.output;
    for (const char* control : {"Steer Left", "Steer Right", "Brake", "Gas", "Nitrous"}) {
        const auto pedal = e2e::rectOf(run, std::string("Vehicle Controls/") + control);
        ASSERT_TRUE(pedal) << control;
        EXPECT_TRUE(pursuer->right() <= pedal->x || pedal->right() <= pursuer->x)
            << control << " at x " << pedal->x << ".." << pedal->right() << ", the pursuer at "
            << pursuer->x << ".." << pursuer->right();
    }
}

}  // namespace
