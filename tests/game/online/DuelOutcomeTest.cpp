#include <gtest/gtest.h>

#include "game/online/DuelOutcome.hpp"

namespace {

using Figures = game::DuelOutcome::Figures;

TEST(DuelOutcome, TheHigherScoreWinsThenTheLongerDistanceAndBothDevicesAgree) {
    struct Case {
        const char* name;
        Figures alice;
        Figures bob;
        const char* winner;
    };
    const Case cases[] = {
        {"higher score", {1500, 2.0f}, {1200, 3.5f}, "Alice"},
        {"lower score", {900, 4.0f}, {1200, 1.0f}, "Bob"},
        {"same score, longer distance", {1200, 2.5f}, {1200, 2.4f}, "Alice"},
        {"same score and distance", {1200, 2.5f}, {1200, 2.5f}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::DuelOutcome::winner("Alice", c.alice, "Bob", c.bob), c.winner) << c.name;
        EXPECT_EQ(game::DuelOutcome::winner("Bob", c.bob, "Alice", c.alice), c.winner)
            << c.name << ", seen from the other device";
    }
}

}  // namespace
