#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/DuelOutcome.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "relay/RelayServer.hpp"

namespace net = platform::netplay;

namespace {

using namespace std::chrono_literals;
using Figures = game::DuelOutcome::Figures;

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
        EXPECT_EQ(game::DuelOutcome::winner("Bob", c.bob, "Alice", c.alice), c.winner)
            << c.name << ", seen from the other device";
    }
}

/// Alice's race in a headless engine, in a room with Bob, a bare client the test drives.
class DuelOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        relay::RelaySettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.port = 0;
        relay_ = std::make_unique<relay::RelayServer>(settings);
        ASSERT_TRUE(relay_->start());
        net::ConnectionSettings connection;
        connection.relayPort = relay_->port();
        session_ = &engine_.addModule(std::make_unique<game::NetworkSession>(engine_, connection));
        ASSERT_TRUE(bob_.setSettings(connection));
        auto& alice = session_->client();
        ASSERT_TRUE(alice.setLocalPlayerProperties({{"Name", std::string("Alice")}}));
        ASSERT_TRUE(bob_.setLocalPlayerProperties({{"Name", std::string("Bob")}}));
        ASSERT_TRUE(alice.connect("v1"));
        ASSERT_TRUE(bob_.connect("v1"));
        ASSERT_TRUE(
            pumpUntil([&] { return alice.isConnectedAndReady() && bob_.isConnectedAndReady(); }));
        ASSERT_TRUE(alice.createRoom("duel", {}));
        ASSERT_TRUE(pumpUntil([&] { return alice.inRoom(); }));
        ASSERT_TRUE(bob_.joinRandomRoom());
        ASSERT_TRUE(pumpUntil([&] { return bob_.inRoom() && alice.room()->players.size() == 2; }));
        auto& canvas = engine_.createEntity("Canvas");
        outcome_ = &canvas.addComponent<game::DuelOutcome>();
        outcome_->result =
            &engine_.createEntity("DuelResult", &canvas).addComponent<engine::Text>();
        run_ = &engine_.createEntity("Car").addComponent<game::KV_PlayerHandler>();
        frame();
    }
    void frame() {
        relay_->service(0);
        bob_.service();
        engine_.frame(1.0 / 60.0);
    }
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void aliceFinishes(float score, float km) {
        run_->score = score;
        run_->distance = km;
        game::KV_PlayerHandler::OnPlayerDied.raise(*run_);
        frame();
    }
    [[nodiscard]] std::string line() const { return outcome_->result->text(); }

    engine::LogCapture log_;
    std::unique_ptr<relay::RelayServer> relay_;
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
    ASSERT_TRUE(bob_.leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return session_->client().room()->players.size() == 1; }));
    frame();
    EXPECT_EQ(line(), "ALICE 1500 PTS 2.50 KM   VS   BOB 1800 PTS 2.00 KM   BOB WINS");
    EXPECT_TRUE(log_.containsPart("Duel over: ALICE 1500"));
}

TEST_F(DuelOutcomeTest, AnOpponentWhoLeavesWithoutFiguresLosesAndBadFiguresAreIgnored) {
    ASSERT_TRUE(bob_.setLocalPlayerProperties(
        {{"RaceScore", std::string("lots")}, {"RaceDistance", 9.0f}}));
    ASSERT_TRUE(pumpUntil([&] { return log_.containsPart("are not figures"); }));
    aliceFinishes(700, 1.25f);
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   WAITING FOR BOB");
    ASSERT_TRUE(bob_.leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return line().find("LEFT") != std::string::npos; }));
    EXPECT_EQ(line(), "ALICE 700 PTS 1.25 KM   VS   BOB LEFT   ALICE WINS");
}

}  // namespace
