// The duel on loopback: a real rushline-relay and headless probe clients, each its own process.
#include <gtest/gtest.h>

#include <regex>

#include "ChildProcess.hpp"
#include "ProcessGroup.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kStep = 10s;

// Takes the text from "name=" up to the next space, or an empty string when the field is absent:
// "local=2 master=1" with "master" gives "1". The name goes into the regex unescaped, so it must
// hold no special characters.
std::string field(const std::string& line, const std::string& name) {
    const std::regex pattern(name + "=([^ ]*)");
    std::smatch match;
    return std::regex_search(line, match, pattern) ? match[1].str() : std::string();
}

/// Stream values of one view, in the order they arrived.
std::vector<int> streamValues(const ChildProcess& probe, const std::string& viewId) {
    std::vector<int> values;
    const std::string prefix = "stream " + viewId + " ";
    for (const auto& line : probe.lines()) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(std::stoi(line.substr(prefix.size())));
        }
    }
    return values;
}

class RelayDuel : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so runs side by side do not collide; the real
        // one is read from the relay's output below.
        relay_ = processes_.start(
            "relay", RUSHLINE_RELAY_PATH,
            {"--bind", "127.0.0.1", "--port", "0", "--workers", "2", "--stats-interval", "1"});
        ASSERT_TRUE(relay_);
        const auto listening = ProcessGroup::listeningAddress(*relay_, kStep);
        ASSERT_TRUE(listening) << "the relay did not start";
        address_ = *listening;
    }

    void TearDown() override {
        if (HasFailure()) {
            processes_.printOutput();
        }
    }

    // The raw pointer stays valid because the group shares ownership until the fixture is
    // destroyed. The name is sent only after "connected", and the result is nullptr when the
    // process cannot start.
    ChildProcess* connectProbe(const std::string& nick) {
        ChildProcess* probe = processes_.start(nick, NETPLAY_PROBE_PATH, {"60"}).get();
        if (probe == nullptr) {
            return nullptr;
        }
        probe->send("connect " + address_ + " v1 " + nick);
        EXPECT_TRUE(probe->waitFor("connected", kStep)) << nick << " did not connect";
        probe->send("name " + nick);
        return probe;
    }

    ProcessGroup processes_;
    std::shared_ptr<ChildProcess> relay_;
    std::string address_;
};

TEST_F(RelayDuel, TwoPlayersMeetSyncAndPartWhileAThirdIsKeptOut) {
    auto alice = connectProbe("Alice");
    // Set before matching, so the avatar's size already appears in Alice's own "joined" line.
    alice->send("avatar 260000");
    ASSERT_TRUE(alice->waitFor("avatar-set", kStep));
    alice->send("match 7");
    // With no room open, the probe creates one itself, hence the sequence join-failed, created,
    // joined.
    ASSERT_TRUE(alice->waitFor("join-failed no open room", kStep));
    ASSERT_TRUE(alice->waitFor("created", kStep));
    const auto aliceJoined = alice->waitFor("joined ", kStep);
    ASSERT_TRUE(aliceJoined);
    EXPECT_EQ(field(*aliceJoined, "players"), "1/Alice/avatar260000,");
    EXPECT_EQ(field(*aliceJoined, "master"), "1");

    // Sent before Bob exists, so the copy he prints later can only come from the buffer.
    alice->send("rpc StartTimer allbuffered");
    ASSERT_TRUE(alice->waitFor("rpc StartTimer sender=1", kStep)) << "a call to all runs locally";

    auto bob = connectProbe("Bob");
    bob->send("match 3");
    const auto bobJoined = bob->waitFor("joined ", kStep);
    ASSERT_TRUE(bobJoined);
    // Bob's own 3 would count only if he had to create a room.
    EXPECT_EQ(field(*bobJoined, "scene"), "7") << "the joiner sees the creator's room property";
    EXPECT_EQ(field(*bobJoined, "players"), "1/Alice/avatar260000,2/Bob/avatar0,");
    EXPECT_EQ(field(*bobJoined, "local"), "2");
    EXPECT_TRUE(bob->waitFor("rpc StartTimer sender=1", kStep)) << "buffered call replayed";
    EXPECT_TRUE(alice->waitFor("entered 2/Bob/avatar0", kStep));

    alice->send("spawn");
    bob->send("spawn");
    ASSERT_TRUE(alice->waitFor("spawned 2 2001 remote", kStep));
    ASSERT_TRUE(bob->waitFor("spawned 1 1001 remote", kStep));
    ASSERT_TRUE(ProcessGroup::streamReaches(*alice, "2001", 20, kStep));
    ASSERT_TRUE(ProcessGroup::streamReaches(*bob, "1001", 20, kStep));
    for (auto* probe : {alice, bob}) {
        const auto values = streamValues(*probe, probe == alice ? "2001" : "1001");
        // is_sorted lets equal neighbours pass and adjacent_find rejects them, so together they
        // demand strictly rising values: 3, 4, 7 passes, 3, 3 does not.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) &&
                    std::adjacent_find(values.begin(), values.end()) == values.end())
            << "stream values arrive in order, each once";
    }

    auto carol = connectProbe("Carol");
    carol->send("match 4");
    // Refused a seat, Carol's probe opens a room of its own, where she is actor 1 and alone.
    ASSERT_TRUE(carol->waitFor("join-failed no open room", kStep)) << "the two seats are taken";
    const auto carolJoined = carol->waitFor("joined ", kStep);
    ASSERT_TRUE(carolJoined);
    EXPECT_EQ(field(*carolJoined, "players"), "1/Carol/avatar0,");

    // Alice is the master, so her leaving also checks that the role passes to Bob and that each
    // side removes the other's car.
    alice->send("leave");
    EXPECT_TRUE(alice->waitFor("left-room", kStep));
    EXPECT_TRUE(alice->waitFor("removed 2001", kStep));
    EXPECT_TRUE(bob->waitFor("left 1", kStep));
    EXPECT_TRUE(bob->waitFor("master 2 me", kStep));
    EXPECT_TRUE(bob->waitFor("removed 1001", kStep));

    for (auto* probe : {alice, bob, carol}) {
        probe->send("quit");
        EXPECT_EQ(probe->wait(kStep), 0);
    }
    EXPECT_TRUE(relay_->waitFor("relay: rooms=", kStep)) << "periodic counter line";
    // Stopped only after all probes have exited, so the shutdown does not disturb their exit
    // codes.
    relay_->terminate();
    EXPECT_EQ(relay_->wait(kStep), 0);
    EXPECT_TRUE(relay_->waitFor("relay: stopped", 1s));
    EXPECT_TRUE(relay_->waitFor("created", 1s));
    EXPECT_TRUE(relay_->waitFor("closed", 1s));
}

}  // namespace
