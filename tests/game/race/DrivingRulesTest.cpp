/*
 * Drives a real car past parked traffic to check near misses, chains, missions and recovery. Each
 * test starts a race at a set speed, places cars relative to where the player is at that moment,
 * and lets simulated time run. Near misses arrive through a shared event that records score and
 * side, while the totals are read from the player's run and the profile.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DrivingFixture.hpp"
#include "game/services/Achievements.hpp"
#include "support/SignedInServices.hpp"

namespace {

using testing_support::DrivingFixture;

class DrivingRulesTest : public DrivingFixture {
protected:
    void SetUp() override {
        DrivingFixture::SetUp();
        subscription = game::KV_PlayerHandler::OnNearMiss.subscribe(
            [this](game::KV_PlayerHandler&, int score, game::KV_PlayerHandler::Side side) {
                shown.push_back(score);
                sides.push_back(side);
            });
    }
    // The event is static and the handler captures this fixture, so a subscription left behind
    // would call into a destroyed test.
    void TearDown() override { game::KV_PlayerHandler::OnNearMiss.unsubscribe(subscription); }

    std::vector<int> shown;
    std::vector<game::KV_PlayerHandler::Side> sides;
    int subscription = 0;
};

// At 110 km/h, about 30.6 m/s, the cars are passed after roughly 1.0, 1.6 and 2.3 seconds, each
// inside the two-second window of the one before.
TEST_F(DrivingRulesTest, TrafficPassedCloseByChainsNearMissesWithRisingBonuses) {
    raceAt(0, 110.0f);
    parked(2.2f, 30.0f);
    parked(-2.2f, 50.0f);
    parked(2.2f, 70.0f);
    seconds(3.5);
    ASSERT_FALSE(run().gameOver);
    EXPECT_EQ(shown, (std::vector<int>{100, 133, 200}));
    EXPECT_EQ(sides, (std::vector<game::KV_PlayerHandler::Side>{
                         game::KV_PlayerHandler::Side::Right, game::KV_PlayerHandler::Side::Left,
                         game::KV_PlayerHandler::Side::Right}));
    EXPECT_EQ(run().nearMisses, 3);
    EXPECT_EQ(run().maxCombo, 3);
    EXPECT_EQ(profile().getInt("TotalCombo"), 3);
}

TEST_F(DrivingRulesTest, TooSlowForScoreMeansNoNearMiss) {
    raceAt(0, 40.0f);
    parked(2.2f, 15.0f);
    // At about 11 m/s the car 15 metres ahead is passed in under a second and a half, so the empty
    // list is not due to stopping short.
    seconds(3.0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(run().nearMisses, 0);
}

TEST_F(DrivingRulesTest, AChainBreaksTwoSecondsAfterTheLastNearMiss) {
    raceAt(0, 110.0f);
    parked(2.2f, 20.0f);
    parked(2.2f, 130.0f);  // about 3.6 s later
    seconds(6.0);
    EXPECT_EQ(shown, (std::vector<int>{100, 100}));
    EXPECT_EQ(run().maxCombo, 1);
}

TEST_F(DrivingRulesTest, ComboMissionEndsOnTheNearMissThatMeetsTheGoal) {
    profile().setInt("ComboLimit", 2);
    profile().setFloat("timeAttacktime", 100.0f);
    raceAt(2, 110.0f);
    parked(2.2f, 30.0f);
    seconds(1.5);
    EXPECT_FALSE(run().gameOver);
    // Placed from the car's new position, so it is passed about 0.8 seconds later, while the chain
    // still holds.
    parked(-2.2f, 25.0f);
    seconds(1.5);
    ASSERT_TRUE(run().gameOver);
    EXPECT_TRUE(run().finish);
    // Time remaining shows that the goal ended the race, not the clock.
    EXPECT_GT(run().timeLeft, 0.0f);
}

TEST_F(DrivingRulesTest, TheFiftiethNearMissOverAllRacesReportsTheComboAchievement) {
    testing_support::signedInServices(engine);
    profile().setInt("TotalCombo", 48);
    raceAt(0, 110.0f);
    parked(2.2f, 30.0f);
    seconds(1.5);
    // The total is 49 here, one short of the mark.
    EXPECT_FALSE(log.contains(game::Achievements::kReportedLine));
    parked(2.2f, 30.0f);
    seconds(1.5);
    EXPECT_EQ(profile().getInt("TotalCombo"), 50);
    EXPECT_EQ(log.count(game::Achievements::kReportedLine), 1);
}

TEST_F(DrivingRulesTest, EscapeBeginsAboveTheLimitAndMovesTheFinishAhead) {
    profile().setFloat("escapeSpeedLimit", 80.0f);
    profile().setInt("TimeAttackDistance", 120);
    raceAt(3, 110.0f);
    frames(2);
    ASSERT_TRUE(run().bombTriggered);
    const float finishZ = controller->Finish->transform().position().z;
    // The marker started at z = 2000; the tolerance allows for the distance driven since it was
    // moved.
    EXPECT_NEAR(finishZ, controller->player->transform().position().z + 120.0f, 2.0f);
    seconds(6.0);
    ASSERT_TRUE(run().gameOver);
    EXPECT_TRUE(run().finish);
    // A lead above zero shows that the race ended at the finish: 120 metres take about four of the
    // six seconds.
    EXPECT_GT(run().bombHealth, 0.0f);
}

TEST_F(DrivingRulesTest, TheLeadRunsOutBelowTheLimitAndTheCarExplodes) {
    profile().setFloat("escapeSpeedLimit", 60.0f);
    raceAt(3, 110.0f);
    frames(2);
    ASSERT_TRUE(run().bombTriggered);
    drive(0.0f, 1.0f);  // slow down below the limit: the lead falls at 10 a second
    seconds(12.0);
    ASSERT_TRUE(run().gameOver);
    EXPECT_FLOAT_EQ(run().bombHealth, 0.0f);
    EXPECT_NE(engine.find("Explosion(Clone)"), nullptr);
}

TEST_F(DrivingRulesTest, AStoppedCarIsPutBackOnTheRoadTenMetresOn) {
    raceAt(0, 30.0f);
    drive(0.0f, 1.0f);
    // Taken as braking starts, so the distance gained below includes the braking distance as well
    // as the ten metres.
    const float z = controller->player->transform().position().z;
    seconds(4.0);
    ASSERT_FALSE(run().gameOver);
    const glm::vec3 at = controller->player->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_GT(at.z, z + 10.0f);
}

}  // namespace
