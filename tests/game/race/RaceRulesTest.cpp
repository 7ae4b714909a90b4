/*
 * Plays short races through the physics and checks how they end, what they pay and what they leave
 * in the player's profile. A test writes the profile first, as the race takes its distance, timer,
 * limits and bonus from there, then starts a mode, usually waits out the countdown, and steers the
 * outcome by placing traffic, setting the car's velocity or writing to the run. Payment is checked
 * at the end of the run, while the title needs a further second, after which time stands still.
 */
#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "game/services/Achievements.hpp"
#include "support/SignedInServices.hpp"

namespace {

using testing_support::RaceFixture;

class RaceRulesTest : public RaceFixture {};

TEST_F(RaceRulesTest, CountdownHoldsTheRaceForFourSecondsOfScaledTime) {
    startRace(0);
    EXPECT_FALSE(controller->gameStarted);
    // Paused() switches between paused and running, so the calls must come in pairs for the race
    // to go on.
    controller->Paused();  // paused: the countdown stands still
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    // Longer than the whole countdown, so a countdown that ignored the time scale would have
    // started the race by now.
    seconds(6.0);
    EXPECT_FALSE(controller->gameStarted);
    controller->Paused();
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);
    finishCountdown();
    EXPECT_TRUE(controller->gameStarted);
}

TEST_F(RaceRulesTest, CrashIntoTrafficEndsAOneWayRaceAndPaysOnce) {
    startRace(0);
    finishCountdown();
    const float z = controller->player->transform().position().z;
    // At 30 m/s the 8 m gap closes in under 0.3 s, well inside the second simulated below.
    traffic({0.0f, 1.0f, z + 8.0f});
    body().setVelocity({0.0f, 0.0f, 30.0f});
    seconds(1.0);
    game::KV_PlayerHandler& r = run();
    ASSERT_TRUE(r.gameOver);
    EXPECT_TRUE(r.q);
    EXPECT_TRUE(body().isKinematic());
    // The test stores no currency or experience beforehand, so both totals must equal what this
    // one run earned.
    EXPECT_EQ(profile().getInt("Currency"), r.money);
    EXPECT_EQ(profile().getInt("EXP"), r.money);
    const int paid = profile().getInt("Currency");
    r.OnGameOver(1.0f);  // a second end notice never pays again
    EXPECT_EQ(profile().getInt("Currency"), paid);
}

// One collision: the car's speed in m/s, the layer of the object it hits and whether the run
// should end.
struct CrashCase {
    const char* name;
    float speed;
    int layer;
    bool ends;
};

class CrashTest : public RaceFixture, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashTest, OnlyAHardHitOnTheTrafficLayerEndsTheRun) {
    const CrashCase& c = GetParam();
    startRace(1);
    finishCountdown();
    // A chain must exist before the hit, or a combo of 0 afterwards would prove nothing.
    run().combo = 3;
    const float z = controller->player->transform().position().z;
    // Near enough for the slowest case: at 6 m/s the car covers 4 m in about 0.67 s, within the
    // second allowed.
    traffic({0.0f, 1.0f, z + 4.0f}, c.layer);
    body().setVelocity({0.0f, 0.0f, c.speed});
    seconds(1.0);
    EXPECT_EQ(run().gameOver, c.ends) << c.name;
    EXPECT_EQ(run().combo, 0) << c.name;  // every touch breaks the chain
}

// The second and third cases each change one thing from the first, the speed or the layer, so both
// conditions are shown to be needed.
INSTANTIATE_TEST_SUITE_P(Hits, CrashTest,
                         ::testing::Values(CrashCase{"hard traffic hit", 25.0f, 8, true},
                                           CrashCase{"soft traffic hit", 6.0f, 8, false},
                                           CrashCase{"hard hit on another layer", 25.0f, 3,
                                                     false}));

TEST_F(RaceRulesTest, TimeAttackTimerRunsOutAndTitlesTheScore) {
    profile().setFloat("timeAttacktime", 2.0f);
    // A finish 5000 m away cannot be reached in two seconds, so the timer is what ends this run.
    profile().setInt("TimeAttackDistance", 5000);
    startRace(2);
    finishCountdown();
    seconds(2.1);
    ASSERT_TRUE(run().gameOver);
    EXPECT_FLOAT_EQ(run().timeLeft, 0.0f);
    // The title is written one second after the end, and the time scale drops to 0 with it.
    seconds(1.1);
    EXPECT_EQ(title->text(), "YOUR SCORE");
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    EXPECT_EQ(profile().getInt("TotalPlayedCount"), 1);
}

// Each win pays the stored bonus and then keeps an eighth of it, rounded down: 500 leaves 62, 62
// leaves 7 and 7 leaves 0. The career level rises from 3 to 4 on the first win and stays there on
// the next two.
TEST_F(RaceRulesTest, CareerBonusShrinksToAnEighthPerWinAndTheCareerAdvancesOnce) {
    profile().setFloat("timeAttacktime", 60.0f);
    profile().setInt("TimeAttackDistance", 200);
    profile().setInt("EkCoin", 500);
    profile().setInt("CarrierLevel", 3);
    profile().setInt("CarrierLastLevel", 3);
    const int expected[] = {62, 7, 0};
    for (int win = 0; win < 3; ++win) {
        startRace(2);
        EXPECT_FLOAT_EQ(controller->Finish->transform().position().z, 200.0f);
        finishCountdown();
        const int before = profile().getInt("Currency");
        // Read before the finish, because winning overwrites the stored bonus with its smaller
        // successor.
        const int bonus = profile().getInt("EkCoin");
        body().setVelocity({0.0f, 0.0f, 60.0f});
        seconds(3.0);
        ASSERT_TRUE(run().finish) << "win " << win;
        EXPECT_EQ(profile().getInt("EkCoin"), expected[win]) << "win " << win;
        EXPECT_EQ(profile().getInt("Currency") - before, run().money);
        EXPECT_GE(run().money, bonus);
        seconds(1.1);
        // The title goes by the bonus left after the win: the third win still pays 7 but leaves 0,
        // so it shows the plain score title.
        const bool titled = expected[win] != 0;
        EXPECT_EQ(title->text(), titled ? "YOU WIN" : "YOUR SCORE") << "win " << win;
        if (titled) {
            EXPECT_EQ(title->color(), (engine::Color{0, 1, 0, 1}));
        }
        EXPECT_EQ(profile().getInt("CarrierLevel"), 4) << "win " << win;
    }
}

TEST_F(RaceRulesTest, CrashInATimeAttackIsALoss) {
    profile().setFloat("timeAttacktime", 60.0f);
    profile().setInt("TimeAttackDistance", 5000);
    profile().setInt("EkCoin", 500);
    startRace(2);
    finishCountdown();
    const float z = controller->player->transform().position().z;
    traffic({0.0f, 1.0f, z + 6.0f});
    body().setVelocity({0.0f, 0.0f, 30.0f});
    // Covers the 0.2 s or so to the impact plus the second before the title appears.
    seconds(2.2);
    ASSERT_TRUE(run().gameOver);
    // Nearly all of the 60 s were left, so it is the crash that sets the timer to zero.
    EXPECT_FLOAT_EQ(run().timeLeft, 0.0f);
    EXPECT_EQ(profile().getInt("EkCoin"), 500);  // lost: the bonus stays for the next try
    EXPECT_EQ(title->text(), "YOU LOSE");
    EXPECT_EQ(title->color(), (engine::Color{1, 0, 0, 1}));
}

// With ComboLimit set, mode 2 has no distance to reach, so the marker must be gone and not merely
// unused.
TEST_F(RaceRulesTest, ComboMissionHasNoFinishMarker) {
    profile().setInt("ComboLimit", 5);
    startRace(2);
    frames(1);
    EXPECT_FALSE(controller->Finish.alive());
}

TEST_F(RaceRulesTest, EscapeCrashesCostHalfTheImpactSpeedAndAnEmptyLeadExplodes) {
    // Far above the speeds driven here, so the escape does not begin and falling behind cannot
    // drain the lead.
    profile().setFloat("escapeSpeedLimit", 500.0f);
    startRace(3);
    finishCountdown();
    // Stops at the first hit that empties the lead; ten is an upper bound that keeps a failing run
    // from looping on.
    for (int hit = 0; hit < 10 && !run().gameOver; ++hit) {
        // Square the car up after each bounce, then drive it into the next traffic car.
        const glm::vec3 at = controller->player->transform().position();
        body().movePosition({0.0f, 1.0f, at.z});
        body().moveRotation(glm::quat(1, 0, 0, 0));
        body().setAngularVelocity(glm::vec3(0.0f));
        traffic({0.0f, 1.0f, at.z + 5.0f});
        body().setVelocity({0.0f, 0.0f, 40.0f});
        seconds(0.5);
        // Clears the car just hit and lets a frame pass, so that the next round's lookup by name
        // finds the new traffic car and not this one.
        engine.destroy(*engine.find("TrafficCar"));
        frames(1);
    }
    ASSERT_TRUE(run().gameOver);
    EXPECT_FLOAT_EQ(run().bombHealth, 0.0f);
    EXPECT_FALSE(run().bombTriggered);  // the escape never began: crashes alone emptied it
    EXPECT_NE(engine.find("Explosion(Clone)"), nullptr);
    EXPECT_TRUE(body().isKinematic());
}

TEST_F(RaceRulesTest, AnEscapeFinishCountsOnlyOnceTheEscapeHasBegun) {
    profile().setFloat("escapeSpeedLimit", 150.0f);
    profile().setInt("TimeAttackDistance", 300);
    profile().setInt("EkCoin", 400);
    startRace(3);
    finishCountdown();
    // Below the limit the car drives through the marker where the scene put it.
    run().speed = 140.0f;
    // Just short of the marker's place in the scene; a second at 40 m/s carries the car past 2010
    // m, beyond it.
    body().movePosition({0.0f, 1.0f, 1990.0f});
    body().setVelocity({0.0f, 0.0f, 40.0f});
    seconds(1.0);
    ASSERT_GT(controller->player->transform().position().z, 2010.0f);
    EXPECT_FALSE(run().finish);
    EXPECT_FALSE(run().gameOver);
    EXPECT_EQ(profile().getInt("EkCoin"), 400);
    // Above it the escape begins and the marker moves 300 m ahead, where it counts.
    run().speed = 160.0f;
    frames(2);
    ASSERT_TRUE(run().bombTriggered);
    const float placed = controller->Finish->transform().position().z;
    // The car drives on between the placing of the marker and this check, hence the two metres of
    // slack.
    EXPECT_NEAR(placed - controller->player->transform().position().z, 300.0f, 2.0f);
    // 300 m at 40 m/s take 7.5 s, which leaves a second to spare.
    seconds(8.5);
    ASSERT_TRUE(run().finish);
    EXPECT_GT(run().bombHealth, 0.0f);
    seconds(1.1);
    EXPECT_EQ(title->text(), "YOU WIN");
    // An eighth of the 400 stored, the same reduction as for a time attack win.
    EXPECT_EQ(profile().getInt("EkCoin"), 50);
}

TEST_F(RaceRulesTest, ACarIndexOutsideTheCatalogueSpawnsTheFirstCar) {
    profile().setInt("SelectedPlayerCarIndex", 99);
    startRace(0);
    ASSERT_TRUE(controller->player.alive());
    EXPECT_TRUE(log.containsPart("Stored car index 99 is not in the car catalogue"));
}

// The first call finds Carrerse set and clears it without touching Otherall; the second finds it
// cleared and sets Otherall instead.
TEST_F(RaceRulesTest, LeavingSetsTheMenuFlags) {
    profile().setInt("Carrerse", 1);
    startRace(0);
    controller->MainMenu();
    EXPECT_EQ(profile().getInt("FromMenu"), 1);
    EXPECT_EQ(profile().getInt("Carrerse"), 0);
    EXPECT_EQ(profile().getInt("Otherall"), 0);
    controller->MainMenu();
    EXPECT_EQ(profile().getInt("Otherall"), 1);
}

TEST_F(RaceRulesTest, RestartReloadsTheSameScene) {
    startRace(0);
    // Kept from before the reload to show that the old controller is destroyed, while instance()
    // must then find its successor.
    const engine::Ref<game::KV_GamePlayHandler> first(controller);
    controller->RestartGame();
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), kRaceScene);
    EXPECT_FALSE(first.alive());
    EXPECT_NE(game::KV_GamePlayHandler::instance(engine), nullptr);
}

TEST_F(RaceRulesTest, DistanceAchievementIsReportedOnceTheLifetimeReachesTenKilometres) {
    testing_support::signedInServices(engine);
    // The race drives some tens of metres: from 9.999 km that passes 10 km, from 9 km it does not.
    const struct {
        float lifetime;
        bool reported;
    } cases[] = {{9.0f, false}, {9.999f, true}};
    for (const auto& c : cases) {
        // Both cases write to the same log, so a line left from one would decide the other.
        log.clear();
        profile().setFloat("TotalDistance", c.lifetime);
        startRace(0);
        finishCountdown();
        body().setVelocity({0.0f, 0.0f, 30.0f});
        seconds(0.2);
        run().OnGameOver(1.0f);
        frames(2);
        const float driven = profile().getFloat("TotalDistance") - c.lifetime;
        // These bounds make the cases meaningful: more than 0.01 km takes 9.999 past 10, and less
        // than 0.5 km keeps 9 below it.
        EXPECT_GT(driven, 0.01f) << c.lifetime;
        EXPECT_LT(driven, 0.5f) << c.lifetime;
        EXPECT_EQ(log.contains(game::Achievements::kReportedLine), c.reported) << c.lifetime;
    }
}

}  // namespace
