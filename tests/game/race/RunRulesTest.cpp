/*
 * Checks the race's arithmetic as plain functions, with no engine or scene: the near-miss bonus,
 * tokens, coins and the escape lead. The tables favour values at and just beside a boundary, where
 * a changed comparison or rounding would show.
 */
#include <gtest/gtest.h>

#include "game/race/RunRules.hpp"

namespace {

using namespace game::run_rules;

// The bonus is 100 times the combo divided by 1.5, held between 100 and 2000: a combo of 1 would
// give 66.7 and is raised to 100, and 30 reaches the cap. The shown number drops the fraction.
TEST(RunRulesTest, NearMissBonusRisesPerChainAndCapsAtTwoThousand) {
    struct Case {
        int combo;
        float bonus;
        int shown;
    };
    const Case cases[] = {{1, 100.0f, 100},   {2, 133.333f, 133},   {3, 200.0f, 200},
                          {4, 266.667f, 266}, {29, 1933.33f, 1933}, {30, 2000.0f, 2000},
                          {45, 2000.0f, 2000}};
    for (const Case& c : cases) {
        EXPECT_NEAR(nearMissBonus(c.combo), c.bonus, 0.01f) << "combo " << c.combo;
        EXPECT_EQ(static_cast<int>(nearMissBonus(c.combo)), c.shown) << "combo " << c.combo;
    }
}

// A step is earned by exceeding 2, 4.5, 7 or 10 km; reaching it exactly is not enough.
TEST(RunRulesTest, TokensFollowTheDistanceTableWithStrictBoundaries) {
    struct Case {
        float km;
        int tokens;
    };
    const Case cases[] = {{0.0f, 0}, {2.0f, 0},  {2.01f, 1}, {4.5f, 1},   {4.51f, 2},
                          {7.0f, 2}, {7.01f, 3}, {10.0f, 3}, {10.01f, 4}, {50.0f, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(tokensForDistance(c.km), c.tokens) << c.km << " km";
    }
}

// 149.4, 70, 101.7 and 61.95 are cut to whole coins before adding, giving 381; adding first would
// give 383.
TEST(RunRulesTest, BaseMoneyRoundsEachMeasureDown) {
    const MoneyRates rates{60, 10, 3, 5};
    const RunMeasures measures{2.49f, 7, 33.9f, 12.39f};
    const MoneyBreakdown money = baseMoney(measures, rates);
    EXPECT_EQ(money.distance, 149);
    EXPECT_EQ(money.nearMiss, 70);
    EXPECT_EQ(money.overspeed, 101);
    EXPECT_EQ(money.oppositeDirection, 61);
    EXPECT_EQ(money.total(), 381);
    // Default rates are zero, so they pay nothing whatever was measured.
    EXPECT_EQ(baseMoney(measures, MoneyRates{}).total(), 0);
}

TEST(RunRulesTest, EscapeLeadFallsBelowTheLimitAndRecoversAboveOnceBegun) {
    // Before the escape, being slow changes nothing.
    EXPECT_FLOAT_EQ(escapeStep(100.0f, false, 50.0f, 120.0f, 0.5f).bombHealth, 100.0f);
    // The first frame above the limit begins it without changing the lead.
    const EscapeStep begin = escapeStep(80.0f, false, 121.0f, 120.0f, 0.5f);
    EXPECT_TRUE(begin.triggered);
    EXPECT_TRUE(begin.triggeredNow);
    EXPECT_FLOAT_EQ(begin.bombHealth, 80.0f);
    // Then 5 a second above the limit and 10 a second at or below it.
    EXPECT_FLOAT_EQ(escapeStep(80.0f, true, 121.0f, 120.0f, 0.5f).bombHealth, 82.5f);
    // A speed equal to the limit counts as too slow: half a second costs 5 points.
    EXPECT_FLOAT_EQ(escapeStep(80.0f, true, 120.0f, 120.0f, 0.5f).bombHealth, 75.0f);
    EXPECT_FALSE(escapeStep(80.0f, true, 121.0f, 120.0f, 0.5f).triggeredNow);
}

}  // namespace
