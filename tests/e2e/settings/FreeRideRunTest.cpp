// Free rides through the real game: picked on the mode panel, no goal and no timer, the traffic
// the player chose, paid as a one-way race when it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "GameRun.hpp"

namespace {

namespace fs = std::filesystem;

using e2e::GameRun;

class FreeRideRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            e2e::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

/// Opens the mode panel, steps the traffic from normal by `trafficSteps` and starts the ride.
std::string freeRide(int trafficSteps) {
    std::string script =
        "pref set Language string en\n"
        "pref set Currency int 1000\n"
        "wait 4\n"
        "click Canvas/MainMenu/Race\n"
        "frames 2\n";
    for (int i = 0; i < std::abs(trafficSteps); ++i) {
        script += std::string("click Canvas/SceneSelection/FreeRide/Traffic/") +
                  (trafficSteps < 0 ? "Less" : "More") + "\nframes 2\n";
    }
    return script + "click Canvas/SceneSelection/FreeRide/Play\nwait 3\nexpect scene 2\n";
}

/// The traffic the log says the ride was built with.
int trafficCars(const GameRun& run) {
    std::smatch found;
    const std::regex line("Free ride in [A-Za-z ]+ with ([A-Z]+) traffic: ([0-9]+) cars");
    return std::regex_search(run.output, found, line) ? std::stoi(found[2]) : -1;
}

TEST_F(FreeRideRunTest, WithoutTrafficTheRideNeverEndsByItself) {
    const GameRun run =
        e2e::playScript(folder, freeRide(-2) + "wait 120\nexpect scene 2\n", "--seed 4");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(trafficCars(run), 0) << run.output;
    EXPECT_EQ(run.prefs.value("TotalPlayedCount", 0), 0) << "no goal, no timer, no crash";
    EXPECT_EQ(run.prefs.value("SelectedModeIndex", -1), 4);
    EXPECT_EQ(run.prefs.value("isOneWay", -1), 0);
}

TEST_F(FreeRideRunTest, HeavyTrafficFillsTheRoadMoreThanLightAndACrashPaysAsAOneWayRace) {
    const GameRun light =
        e2e::playScriptByHand(folder, freeRide(-1) + "quit\n", "--seed 4 --dump-prefs");
    ASSERT_EQ(light.status, 0) << light.output;
    fs::remove(folder / "profile.db");
    // Flat out, straight ahead, into heavy traffic: the ride ends on the first crash.
    const GameRun heavy =
        e2e::playScriptByHand(folder, freeRide(1) + "wait 4\nhold up 90\nwait 3\n", "--seed 4");
    ASSERT_EQ(heavy.status, 0) << heavy.output;
    EXPECT_GT(trafficCars(heavy), trafficCars(light)) << light.output << heavy.output;
    EXPECT_GT(trafficCars(light), 0);
    EXPECT_EQ(heavy.prefs.value("TotalPlayedCount", 0), 1) << heavy.output;
    EXPECT_GT(heavy.prefs.value("Currency", 0), 1000) << "the ride pays its coins";
    EXPECT_NE(heavy.output.find("free ride"), std::string::npos) << heavy.output;
}

}  // namespace
