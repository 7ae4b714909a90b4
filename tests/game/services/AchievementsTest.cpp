/*
 * Checks that an achievement earned in the game reaches the signed-in account at full progress,
 * and that one earned while signed out is held in the profile until it can be sent. addServices()
 * sets up the store and the services, reportAchievement() starts a report, and the answer comes in
 * a later frame, so the tests step frames before they read the outcome. That outcome shows in
 * three places: the log lines counted by reported() and failed(), the progress in the services'
 * store space, and the flags in the profile.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/profile/ProfileOf.hpp"
#include "game/services/Achievements.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "support/SignedInServices.hpp"

namespace {

using game::Achievement;
using game::Achievements;
using game::AchievementSettings;
using platform::gameservices::GameServices;

/// Where the account named `account` (the test player unless told) keeps its progress on `id`.
std::string kept(const std::string& id, const std::string& account = "Player") {
    return GameServices::progressKey(account, id);
}

class AchievementsTest : public testing_support::EngineFixture {
protected:
    /// A run with a store and game services whose account knows `accountIds`.
    engine::StoreSpace& addServices(std::vector<std::string> accountIds, bool failReports = false) {
        // The returned space is the one the services write progress to, so a test can look up
        // kept(id) in it directly.
        auto& store = testing_support::addInMemoryStore(engine);
        services = &testing_support::signedInServices(engine, std::move(accountIds), failReports);
        return store.space(GameServices::kStoreSpace);
    }
    [[nodiscard]] int reported() const { return log.count(Achievements::kReportedLine); }
    [[nodiscard]] game::Profile profile() { return game::profileOf(engine); }

    // Null until addServices() has run, so a test must call that before it signs anyone in or out.
    GameServices* services = nullptr;
    [[nodiscard]] int failed() const { return log.count(Achievements::kFailedLine); }
};

TEST_F(AchievementsTest, EachAchievementIsReportedCompleteAndLoggedOnTheNextFrame) {
    const AchievementSettings ids;
    auto& account = addServices(ids.ids());
    for (const auto which :
         {Achievement::Distance, Achievement::Combo, Achievement::Car, Achievement::Wheel}) {
        const std::string& id = ids.id(which);
        // Clearing the log makes the counts below those of this one achievement.
        log.clear();
        frames(1);
        game::reportAchievement(engine, which);
        frames(1);
        // The answer is due in the second frame after the call: none after one step, one after
        // two.
        EXPECT_EQ(reported(), 0) << id << " answered in the frame of the report";
        frames(1);
        EXPECT_EQ(reported(), 1) << id;
        EXPECT_EQ(failed(), 0) << id;
        EXPECT_FLOAT_EQ(account.getFloat(kept(id)), 100.0f) << id;
    }
}

TEST_F(AchievementsTest, FailedReportLogsTheFailureLineOnceAndIsNotRetried) {
    auto& account = addServices(AchievementSettings{}.ids(), true);
    game::reportAchievement(engine, Achievement::Combo);
    // An answer takes two frames, so ten leave plenty of room for a second attempt to show itself
    // in the count.
    frames(10);
    EXPECT_EQ(failed(), 1);
    EXPECT_EQ(reported(), 0);
    EXPECT_FALSE(account.hasKey(kept(AchievementSettings{}.combo)));
}

TEST_F(AchievementsTest, RepeatedConditionReportsAgainEachTime) {
    addServices(AchievementSettings{}.ids());
    for (int i = 0; i < 3; ++i) {
        game::reportAchievement(engine, Achievement::Distance);
        frames(1);
    }
    // The loop gave the third report only one frame, so its answer is still to come.
    frames(2);
    EXPECT_EQ(reported(), 3);
}

TEST_F(AchievementsTest, ConfiguredIdentifiersAreTheOnesReported) {
    AchievementSettings ids;
    ids.wheel = "CgkIwheel";
    // Tests that add no Achievements module report under the default identifiers; this module is
    // what brings in the changed one.
    engine.addModule(std::make_unique<Achievements>(ids));
    auto& account = addServices(ids.ids());
    game::reportAchievement(engine, Achievement::Wheel);
    frames(2);
    EXPECT_EQ(reported(), 1);
    EXPECT_FLOAT_EQ(account.getFloat(kept("CgkIwheel")), 100.0f);
    EXPECT_FALSE(account.hasKey(kept("achievement_wheel")));
}

TEST_F(AchievementsTest, IdentifierTheAccountDoesNotKnowFails) {
    AchievementSettings ids;
    ids.car = "not_on_the_account";
    engine.addModule(std::make_unique<Achievements>(ids));
    // The account is given the default identifiers, so the changed one for the car is unknown to
    // it.
    addServices(AchievementSettings{}.ids());
    game::reportAchievement(engine, Achievement::Car);
    frames(2);
    EXPECT_EQ(failed(), 1);
}

TEST_F(AchievementsTest, WithoutGameServicesTheReportIsSkipped) {
    game::reportAchievement(engine, Achievement::Distance);
    frames(3);
    EXPECT_TRUE(log.records().empty());
}

TEST_F(AchievementsTest, AnAchievementEarnedSignedOutIsKeptAndReportedAtTheNextSignIn) {
    const AchievementSettings ids;
    auto& account = addServices(ids.ids());
    services->signOut();
    game::reportAchievement(engine, Achievement::Car);
    game::reportAchievement(engine, Achievement::Wheel);
    frames(3);
    EXPECT_EQ(reported() + failed(), 0) << "sent while nobody was signed in";
    EXPECT_FALSE(account.hasKey(kept(ids.car)));
    EXPECT_FALSE(account.hasKey(kept(ids.wheel)));
    // Each achievement has its own flag in the profile, and one that was not earned writes no key
    // at all.
    EXPECT_EQ(profile().getInt("UnreportedAchievementCar"), 1);
    EXPECT_EQ(profile().getInt("UnreportedAchievementWheel"), 1);
    EXPECT_FALSE(profile().hasKey("UnreportedAchievementDistance"));

    // Asking while signed out must neither send the two nor lose them: the count of 2 further down
    // needs both still kept.
    game::reportKeptAchievements(engine);
    frames(3);
    EXPECT_EQ(reported(), 0) << "still signed out";

    ASSERT_TRUE(services->signInAs("Zoe"));
    frames(2);
    game::reportKeptAchievements(engine);
    frames(3);
    EXPECT_EQ(reported(), 2);
    // The progress goes to whoever is signed in when the report is sent, so Zoe gets what was
    // earned after Player signed out.
    EXPECT_FLOAT_EQ(account.getFloat(kept(ids.car, "Zoe")), 100.0f);
    EXPECT_FLOAT_EQ(account.getFloat(kept(ids.wheel, "Zoe")), 100.0f);
    EXPECT_FALSE(account.hasKey(kept(ids.distance, "Zoe")));
    EXPECT_EQ(profile().getInt("UnreportedAchievementCar"), 0);
    EXPECT_EQ(profile().getInt("UnreportedAchievementWheel"), 0);
    game::reportKeptAchievements(engine);
    frames(3);
    EXPECT_EQ(reported(), 2) << "reported once, then no longer kept";
}

TEST_F(AchievementsTest, AKeptAchievementTheServiceRefusesStaysKept) {
    addServices(AchievementSettings{}.ids(), true);
    services->signOut();
    game::reportAchievement(engine, Achievement::Combo);
    ASSERT_TRUE(services->signInAs("Zoe"));
    frames(2);
    game::reportKeptAchievements(engine);
    frames(3);
    EXPECT_EQ(failed(), 1);
    // A refusal leaves the flag at 1, so a later call can try again; only the successful reports
    // in the test before bring it to 0.
    EXPECT_EQ(profile().getInt("UnreportedAchievementCombo"), 1);
}

}  // namespace
