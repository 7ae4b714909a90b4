/*
 * Checks how the outcome of a two-player race is decided and put into words. A table first feeds
 * the static winner function the same results from both sides; the fixture then runs Alice's race
 * in a headless engine, with Bob as a plain client in her room. Alice's figures enter through the
 * OnPlayerDied event, Bob's through his player properties, and the tests read the finished
 * sentence off the component's text label and out of the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/online/DuelOutcome.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "support/RelayFixture.hpp"

namespace net = platform::netplay;

namespace {

using Figures = game::DuelOutcome::Figures;

// Score decides first and distance breaks a tie: at 1200 points each, 2.5 km beats 2.4 km, and a
// tie in both gives an empty name.
TEST(DuelOutcomeWinner, TheHigherScoreWinsThenTheLongerDistanceAndBothDevicesAgree) {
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
        // If the order of the arguments mattered, the two screens could name different winners.
        EXPECT_EQ(game::DuelOutcome::winner("Bob", c.bob, "Alice", c.alice), c.winner)
            << c.name << ", seen from the other device";
    }
}

/// Alice's race in a headless engine, in a room with Bob, a bare client the test drives.
class DuelOutcomeTest : public testing_support::RelayFixture {
protected:
    void SetUp() override {
        RelayFixture::SetUp();
        session_ =
            &engine_.addModule(std::make_unique<game::NetworkSession>(engine_, relayConnection()));
        pumps(bob_);
        pumps(engine_);
        ASSERT_TRUE(bob_.setSettings(relayConnection()));
        auto& alice = session_->client();
        ASSERT_TRUE(alice.setLocalPlayerProperties({{"Name", std::string("Alice")}}));
        // An empty name is not published at all, which is how the nameless opponent comes about.
        if (!bobName_.empty()) {
            ASSERT_TRUE(bob_.setLocalPlayerProperties({{"Name", bobName_}}));
        }
        connectAll({&alice, &bob_});
        seat(alice, bob_);
        auto& canvas = engine_.createEntity("Canvas");
        outcome_ = &canvas.addComponent<game::DuelOutcome>();
        outcome_->result =
            &engine_.createEntity("DuelResult", &canvas).addComponent<engine::Text>();
        run_ = &engine_.createEntity("Car").addComponent<game::KV_PlayerHandler>();
        frame();
    }
    // Both figures must be in place before the event goes out, since it carries just the handler
    // they are stored on.
    void aliceFinishes(float score, float km) {
        run_->score = score;
        run_->distance = km;
        game::KV_PlayerHandler::OnPlayerDied.raise(*run_);
        frame();
    }
    [[nodiscard]] std::string line() const { return outcome_->result->written(); }

    std::string bobName_ = "Bob";
    engine::Engine engine_{9};
    game::NetworkSession* session_ = nullptr;
    net::NetClient bob_;
    game::DuelOutcome* outcome_ = nullptr;
    game::KV_PlayerHandler* run_ = nullptr;
};

TEST_F(DuelOutcomeTest, BothFiguresAndTheWinnerShowOnceBothFinishedEvenIfTheOpponentLeft) {
    aliceFinishes(1500, 2.5f);
    EXPECT_EQ(line(), "ALICE 1500 PTS 2.50 KM   VS   WAITING FOR BOB");
    ASSERT_TRUE(pumpUntil([&] {
        const auto* alice = bob_.room()->player(1);
        return alice && alice->customProperties.contains("RaceScore");
    })) << "Alice's figures reach the room";
    ASSERT_TRUE(
        bob_.setLocalPlayerProperties({{"RaceScore", std::int32_t{1800}}, {"RaceDistance", 2.0f}}));
    // Bob leaves straight after publishing, so the final line has to come from figures kept from
    // him, not from the room's player list. His 1800 points beat 1500 although he drove 0.5 km
    // less.
    ASSERT_TRUE(bob_.leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return session_->client().room()->players.size() == 1; }));
    frame();
    EXPECT_EQ(line(), "ALICE 1500 PTS 2.50 KM   VS   BOB 1800 PTS 2.00 KM   BOB WINS");
    EXPECT_TRUE(log.containsPart("Duel over: ALICE 1500"));
}

TEST_F(DuelOutcomeTest, AnOpponentWhoLeavesWithoutFiguresLosesAndBadFiguresAreIgnored) {
    // The distance alone would be fine, but the score is text, so the pair is dropped and Bob
    // still counts as unfinished.
    ASSERT_TRUE(bob_.setLocalPlayerProperties(
        {{"RaceScore", std::string("lots")}, {"RaceDistance", 9.0f}}));
    // Waits until the bad pair has been handled, so the line below shows that it was ignored and
    // not merely late.
    ASSERT_TRUE(pumpUntil([&] { return log.containsPart("are not figures"); }));
    aliceFinishes(700, 1.25f);
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   WAITING FOR BOB");
    ASSERT_TRUE(bob_.leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return line().find("LEFT") != std::string::npos; }));
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   BOB LEFT   ALICE WINS");
}

/// Bob has not given a name.
class NamelessOpponentTest : public DuelOutcomeTest {
protected:
    // Done in the constructor because GoogleTest runs it before SetUp, which reads the name.
    NamelessOpponentTest() { bobName_.clear(); }
};

TEST_F(NamelessOpponentTest, IsCalledOpponentInThePlayersLanguage) {
    auto& ui = engine_.addModule(std::make_unique<engine::UiSystem>(engine_));
    // Translates one word and passes the rest through, so GEGNER on the label and OPPONENT in the
    // log show where translation applies.
    ui.setTextTranslator(
        [](const std::string& text) { return text == "OPPONENT" ? "GEGNER" : text; });
    aliceFinishes(700, 1.25f);
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   WAITING FOR GEGNER");
    ASSERT_TRUE(bob_.leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return line().find("LEFT") != std::string::npos; }));
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   GEGNER LEFT   ALICE WINS");
    EXPECT_TRUE(log.containsPart("Duel over: ALICE 700 PTS 1.25 KM   VS   OPPONENT LEFT"))
        << "the log stays in English";
}

}  // namespace
