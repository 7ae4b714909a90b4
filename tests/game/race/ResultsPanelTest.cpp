/*
 * Ends races with fixed measures and checks what the results panel shows and when. endRunWith()
 * fills the run and ends it at once, which pays the coins immediately; one real second later the
 * panel opens, the labels and title are written and time stops. The tests therefore advance 1.05 s
 * before reading the labels, and longer for the total, which slides in and counts up. The expected
 * coins follow from the fixed measures, so changing a measure or a rate means changing the
 * constants too.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ResultsHudFixture.hpp"

namespace {

using testing_support::ResultsHudFixture;

class ResultsPanelTest : public ResultsHudFixture {
protected:
    /// Starts a race, gives the run fixed measures and ends it now.
    void endRunWith(int modeIndex, float distanceKm) {
        // A long timer and a distant finish keep a time attack from ending by itself before
        // OnGameOver() is called below.
        profile().setFloat("timeAttacktime", 100.0f);
        profile().setInt("TimeAttackDistance", 5000);
        startRace(modeIndex);
        finishCountdown();
        game::KV_PlayerHandler& r = run();
        r.score = 1234.9f;
        r.distance = distanceKm;
        r.nearMisses = 7;
        r.highSpeedTotal = 12.34f;
        r.opposideDirectionTotal = 5.55f;
        // Called with no frame in between, so driving cannot alter the measures just written.
        r.OnGameOver(1.0f);
    }

    // The run above at the properties' rates (40 a km, 10 a near miss, 3 a high-speed second, 5
    // an oncoming second), each rounded down: 3.456 km pays 138 + 70 + 37 + 27.
    static constexpr int kDistanceCoins = 138;
    static constexpr int kNearMissCoins = 70;
    // 12.34 s at 3 a second make 37.02, and 5.55 s at 5 make 27.75; both lose their fraction.
    static constexpr int kHighSpeedCoins = 37;
    static constexpr int kOncomingCoins = 27;
    // The sum of the four rounded parts. With 400 for the distance in place of 138 it becomes 534.
    static constexpr int kCoins = 272;
    // 10.01 km pays 400 for the distance.
    static constexpr int kCoinsOfTenKilometres = 534;
};

TEST_F(ResultsPanelTest, PaysAtOnceAndShowsResultsAndTitleOneRealSecondLaterWithTimeStopped) {
    profile().setInt("Currency", 100);
    endRunWith(2, 3.456f);
    const int paid = run().money;
    ASSERT_GT(paid, 0);
    EXPECT_EQ(profile().getInt("Currency"), 100 + paid) << "payment is due at the end itself";
    EXPECT_EQ(engine.clock().timeScale(), 1.0f);

    // Together with the 0.15 s below this makes 1.05 s, so the two checks lie on either side of
    // the one-second delay.
    seconds(0.9);
    EXPECT_FALSE(content().activeSelf()) << "the results wait one real second";
    EXPECT_EQ(title->text(), "TITLE");
    EXPECT_EQ(results->moneySon, paid) << "the controller copies the run's coins meanwhile";

    seconds(0.15);
    EXPECT_TRUE(content().activeSelf());
    EXPECT_EQ(title->text(), "YOUR SCORE");
    EXPECT_EQ(engine.clock().timeScale(), 0.0f);
    EXPECT_EQ(log.count(std::to_string(paid)), 2) << "the run and the panel both log the coins";
}

TEST_F(ResultsPanelTest, LabelsShowTheRunInTheirFormats) {
    endRunWith(0, 3.456f);
    seconds(1.05);
    // The score drops its fraction, 1234.9 to 1234, while the decimals are rounded: 3.456 to 3.46
    // and 5.55 to 5.6. A distance of 3.456 km lies between the 2 and 4.5 km steps and earns one
    // token.
    const struct {
        const char* name;
        engine::Text* label;
        std::string expected;
    } cases[] = {
        {"score, rounded down", results->totalScore.get(), "1234"},
        {"distance, two decimals", results->totalDistance.get(), "3.46"},
        {"near misses", results->totalNearMiss.get(), "7"},
        {"high-speed seconds, one decimal", results->totalOverspeed.get(), "12.3"},
        {"oncoming seconds, one decimal", results->totalOppositeDirection.get(), "5.6"},
        {"distance coins", results->totalDistanceMoney.get(), std::to_string(kDistanceCoins)},
        {"near-miss coins", results->totalNearMissMoney.get(), std::to_string(kNearMissCoins)},
        {"high-speed coins", results->totalOverspeedMoney.get(), std::to_string(kHighSpeedCoins)},
        {"oncoming coins", results->totalOppositeDirectionMoney.get(),
         std::to_string(kOncomingCoins)},
        {"tokens", results->totalToken.get(), "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label->text(), c.expected) << c.name;
    }
}

TEST_F(ResultsPanelTest, TotalCountsUpToTheCoinsWithTheCareerBonusAndTokensAreNotCounted) {
    profile().setInt("EkCoin", 500);
    // 10.01 km exceeds the 5000 m target, which makes this a win, and lies just past the last
    // token step, hence four tokens.
    endRunWith(2, 10.01f);  // a won time attack: the bonus is paid
    const int expected = kCoinsOfTenKilometres + 500;
    ASSERT_EQ(run().money, expected);
    seconds(1.05);
    EXPECT_EQ(results->totalMoney->text(), "0") << "the count starts from 0";
    EXPECT_EQ(results->totalToken->text(), "4") << "tokens show at once, without a count";
    EXPECT_EQ(title->text(), "YOU WIN");

    seconds(0.5);  // the row slides in first, then the count runs in real time through the pause
    // A moment in mid-count: the number has left 0 but not yet reached 1034.
    EXPECT_NE(results->totalMoney->text(), "0");
    EXPECT_NE(results->totalMoney->text(), std::to_string(expected));
    seconds(2.0);
    EXPECT_FALSE(totalMoneyCount->counting());
    EXPECT_EQ(results->totalMoney->text(), std::to_string(expected));
    EXPECT_EQ(results->totalToken->text(), "4");
}

// The experience total once the race has paid, with the level, text and slider range expected for
// it.
struct ExperienceCase {
    const char* name;
    int pointsAfterRace;
    const char* level;
    const char* points;
    float sliderMin;
    float sliderMax;
};

// Names the case in test listings.
void PrintTo(const ExperienceCase& c, std::ostream* out) {
    *out << c.name;
}

class ResultsExperienceTest : public ResultsPanelTest,
                              public ::testing::WithParamInterface<ExperienceCase> {};

TEST_P(ResultsExperienceTest, TheResultsRefreshTheExperienceLineWithTheRacesCoins) {
    const ExperienceCase& c = GetParam();
    // The race itself adds 272, so the stored value starts that much lower: 228 for a total of
    // 500.
    profile().setInt("EXP", c.pointsAfterRace - kCoins);
    endRunWith(0, 3.456f);
    seconds(1.05);
    EXPECT_EQ(experience->expLvlText->text(), c.level) << c.name;
    EXPECT_EQ(experience->expText->text(), c.points) << c.name;
    EXPECT_EQ(experience->expSlider->minValue(), c.sliderMin) << c.name;
    EXPECT_EQ(experience->expSlider->maxValue(), c.sliderMax) << c.name;
}

// A threshold belongs to the level below it: 500 is still level 0 and 501 is level 1. Past the
// last threshold the slider keeps the final range while the text shows the true total.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ResultsExperienceTest,
    ::testing::Values(ExperienceCase{"at the first threshold", 500, "0", "EXP 500/500", 0, 500},
                      ExperienceCase{"just above it", 501, "1", "EXP 501/1200", 500, 1200},
                      ExperienceCase{"far above the last", 900000, "22", "EXP 900000/500000",
                                     400000, 500000}));

}  // namespace
