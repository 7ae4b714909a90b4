/*
 * Checks that clients which know only a front relay end up playing on the room-hosting relays
 * behind it, and that draining relays take nothing new. The fixture starts three relays over one
 * shared directory; its pump services every relay and then every client from one thread until a
 * condition holds or time runs out. Connecting and creating rooms are built on that pump, so a
 * test reads state only after the traffic behind it has been handled. Raw peers are outside the
 * pump, and the wait conditions service them by hand. The last test instead runs a single relay on
 * its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "RawPeer.hpp"
#include "engine/core/Log.hpp"
#include "platform/netplay/NetClient.hpp"
#include "relay/LocalDirectory.hpp"
#include "relay/RelayServer.hpp"
#include "support/PumpUntil.hpp"

namespace net = platform::netplay;

namespace {

using namespace std::chrono_literals;

/// Records what a client reports, in order.
struct Recorder : net::NetCallbacks {
    // Tests compare this whole list, so an extra reconnect or a stray disconnect during a
    // hand-over makes them fail, not just a missing event.
    std::vector<std::string> events;
    void onConnectedToMaster() override { events.push_back("connected"); }
    void onDisconnected(const std::string& reason) override {
        events.push_back("disconnected " + reason);
    }
    void onJoinRandomFailed(const std::string&) override { events.push_back("join-failed"); }
    void onCreatedRoom() override { events.push_back("created"); }
    void onJoinedRoom() override { events.push_back("joined"); }
};

// The client is given the address of its recorder, so a Player must stay where it was built;
// players_ therefore holds them by pointer and may grow freely.
struct Player {
    net::NetClient client;
    Recorder recorder;
};

/// A front and two relays hosting rooms over one directory, with clients that reach the front
/// only; everything is pumped from the test's thread.
class RelayHandOver : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            relay::RelaySettings settings;
            settings.bindAddress = "127.0.0.1";
            // Port 0 lets the system pick a free port, so the three relays cannot collide; the
            // real number is read back with port().
            settings.port = 0;
            // Relay 0 gets false and becomes the front; relays 1 and 2 host rooms.
            settings.hostsRooms = i > 0;
            relays_.push_back(std::make_unique<relay::RelayServer>(settings, &directory_));
            ASSERT_TRUE(relays_.back()->start());
        }
    }

    [[nodiscard]] relay::RelayServer& front() { return *relays_[0]; }

    bool pump(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s) {
        return testing_support::pumpUntil(
            [this] {
                for (auto& relay : relays_) {
                    relay->service(0);
                }
                for (auto& player : players_) {
                    player->client.service();
                }
            },
            done, timeout);
    }

    Player& connect() {
        // The reference stays valid when later calls add players, so a test can keep alice while
        // it connects bob and carol.
        auto& player = *players_.emplace_back(std::make_unique<Player>());
        net::ConnectionSettings settings;
        settings.relayPort = front().port();
        EXPECT_TRUE(player.client.setSettings(settings));
        // The recorder is registered before connect(), so that the first "connected" is not
        // missed.
        player.client.addCallbackTarget(&player.recorder);
        EXPECT_TRUE(player.client.connect("v1"));
        // This wait services the players already connected too, so their rooms go on while a new
        // one joins.
        EXPECT_TRUE(pump([&] { return player.client.isConnectedAndReady(); }));
        return player;
    }

    Player& createRoom(const std::string& name) {
        auto& player = connect();
        EXPECT_TRUE(player.client.createRoom(name, {}));
        EXPECT_TRUE(pump([&] { return player.client.inRoom(); })) << name;
        return player;
    }

    /// Which relay hosts the player's room, by the relays' own room counts.
    [[nodiscard]] std::size_t roomsOn(std::size_t relay) {
        return relays_[relay]->counters().rooms;
    }

    engine::LogCapture log_;
    // Declared before relays_ and so destroyed after them, because each relay was given a pointer
    // to it.
    relay::LocalDirectory directory_;
    std::vector<std::unique_ptr<relay::RelayServer>> relays_;
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(RelayHandOver, TwoPlayersWhoReachOnlyTheFrontMeetInARoomOnARelayBehindIt) {
    auto& alice = createRoom("duel");
    EXPECT_EQ(alice.recorder.events, (std::vector<std::string>{"connected", "created", "joined"}))
        << "the hand-over is not seen: one connection, one room";
    EXPECT_EQ(roomsOn(0), 0U) << "the front hosts no room";
    EXPECT_EQ(roomsOn(1) + roomsOn(2), 1U);

    auto& bob = connect();
    ASSERT_TRUE(bob.client.joinRandomRoom());
    // Bob can be seated before alice hears of him, so the wait covers both views of the room.
    ASSERT_TRUE(
        pump([&] { return bob.client.inRoom() && alice.client.room()->players.size() == 2; }));
    EXPECT_EQ(bob.recorder.events, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(bob.client.room()->name, "duel");
    // One redirect for alice's create and one for bob's random join: the front passes on each of
    // them.
    EXPECT_EQ(front().counters().redirects, 2U);

    auto* aliceView = alice.client.addSceneView(1);
    auto* bobView = bob.client.addSceneView(1);
    std::vector<std::string> heard;
    // The handler is in place before alice sends, or the call could arrive with nobody listening.
    bobView->onRemoteCall("StartTime",
                          [&heard](const auto&, const auto&) { heard.push_back("StartTime"); });
    ASSERT_NE(aliceView, nullptr);
    ASSERT_TRUE(alice.client.rpc(1, "StartTime", net::RpcTarget::Others));
    EXPECT_TRUE(pump([&] { return !heard.empty(); })) << "the two talk through the room's relay";
}

TEST_F(RelayHandOver, NewRoomsSpreadOverTheRelaysAndAvoidADrainingOne) {
    createRoom("one");
    createRoom("two");
    EXPECT_EQ(roomsOn(1), 1U);
    EXPECT_EQ(roomsOn(2), 1U);

    // From here relay 2 is the only choice: its one room plus "three" and "four" makes 3, while
    // relay 1 stays at 1.
    relays_[1]->beginDrain();
    createRoom("three");
    createRoom("four");
    EXPECT_EQ(roomsOn(1), 1U) << "a draining relay keeps its room and takes no new one";
    EXPECT_EQ(roomsOn(2), 3U);
}

TEST_F(RelayHandOver, ADrainingRelaySeatsNoNewPlayerInARoomThatLostOne) {
    auto& alice = createRoom("duel");
    auto& bob = connect();
    ASSERT_TRUE(bob.client.joinRandomRoom());
    ASSERT_TRUE(pump([&] { return bob.client.inRoom(); }));
    // The test does not assume where the room landed. The front hosts none, so if relay 1 does not
    // count it, relay 2 does.
    const std::size_t host = roomsOn(1) == 1 ? 1 : 2;
    relays_[host]->beginDrain();
    ASSERT_TRUE(bob.client.leaveRoom());
    // Carol may only search once the seat is known to be free; otherwise her failure could just
    // mean that the room was still full.
    ASSERT_TRUE(pump([&] { return alice.client.room()->players.size() == 1; }));
    EXPECT_TRUE(alice.client.inRoom()) << "the room in play goes on";

    auto& carol = connect();
    ASSERT_TRUE(carol.client.joinRandomRoom());
    ASSERT_TRUE(pump([&] { return carol.recorder.events.back() == "join-failed"; }));
    EXPECT_FALSE(carol.client.inRoom()) << "the room with a free seat is not offered";

    // Dave dials the hosting relay directly, past the front, so this checks the relay's own
    // refusal and not only what the front offers.
    RawPeer dave(relays_[host]->port());
    ASSERT_TRUE(pump([&] {
        dave.service();
        return dave.connected();
    }));
    dave.send(net::Hello{"rushline", "v1", "Dave"});
    dave.send(net::JoinRoom{"duel", {}});
    // A refused JoinRoom is answered with JoinRandomFailed, the same message a random join gets.
    ASSERT_TRUE(pump([&] {
        dave.service();
        return dave.last<net::JoinRandomFailed>() != nullptr;
    }));
    EXPECT_EQ(dave.last<net::RoomJoined>(), nullptr) << "nor taken by name";
    EXPECT_EQ(alice.client.room()->players.size(), 1U);
}

TEST_F(RelayHandOver, ARoomThatClosedOrFilledIsNotOfferedAgain) {
    auto& alice = createRoom("gone");
    ASSERT_TRUE(alice.client.leaveRoom());
    // Leaving takes several rounds to reach the relay. Without this wait, bob could still be sent
    // to "gone".
    ASSERT_TRUE(pump([&] { return roomsOn(1) + roomsOn(2) == 0; }));
    createRoom("full");
    auto& bob = connect();
    ASSERT_TRUE(bob.client.joinRandomRoom());
    ASSERT_TRUE(pump([&] { return bob.client.inRoom(); }));
    EXPECT_EQ(bob.client.room()->name, "full");

    auto& carol = connect();
    // The creator and bob hold the seats of "full", and "gone" is closed, so nothing is left to
    // offer.
    ASSERT_TRUE(carol.client.joinRandomRoom());
    ASSERT_TRUE(pump([&] { return carol.recorder.events.back() == "join-failed"; }));
    EXPECT_TRUE(carol.client.isConnectedAndReady());
}

TEST_F(RelayHandOver, TheFrontAnswersAStatsQueryWithTheFiguresOfItsRelays) {
    // The report text comes from this callback and must reach the peer unchanged; no real room
    // count stands behind the 7.
    front().setStatsReport([] { return std::string("relay: rooms=7 at=x"); });
    RawPeer peer(front().port());
    ASSERT_TRUE(pump([&] {
        peer.service();
        return peer.connected();
    }));
    peer.send(net::Hello{"rushline-monitor", "stats", ""});
    peer.send(net::QueryStats{});
    ASSERT_TRUE(pump([&] {
        peer.service();
        return peer.last<net::StatsReport>() != nullptr;
    }));
    EXPECT_EQ(peer.last<net::StatsReport>()->text, "relay: rooms=7 at=x");
}

TEST_F(RelayHandOver, AJoinByNameOfARoomThatIsNotOpenFails) {
    RawPeer peer(relays_[1]->port());
    ASSERT_TRUE(pump([&] {
        peer.service();
        return peer.connected();
    }));
    peer.send(net::Hello{"rushline", "v1", "Eve"});
    peer.send(net::JoinRoom{"nowhere", {}});
    ASSERT_TRUE(pump([&] {
        peer.service();
        return peer.last<net::JoinRandomFailed>() != nullptr;
    }));
    // Asking for an unknown room is an ordinary failure, not a breach of the rules, so the
    // connection stays open.
    EXPECT_FALSE(peer.disconnected());
}

TEST(RelayDrain, AStoppingRelayTakesNoNewRoomAndEndsWhenTheRoomsInPlayClose) {
    engine::LogCapture log;
    relay::RelaySettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    relay::RelayServer relay(settings);
    ASSERT_TRUE(relay.start());
    // Read before the serving thread starts, so the test does not touch the relay object while
    // run() is using it.
    const auto port = relay.port();
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::thread serving([&] {
        relay.run(stop);
        // Set only after run() has returned, so it tells that the relay has finished, not merely
        // that it was asked to stop.
        ended = true;
    });
    // The relay serves on its own thread here; the test only polls.
    const auto waitFor = [](const std::function<bool()>& done) {
        // The pumping step is empty because the conditions service the raw peers themselves.
        return testing_support::pumpUntil([] {}, done);
    };
    const auto greeted = [&](RawPeer& peer, const std::string& nick) {
        EXPECT_TRUE(waitFor([&] {
            peer.service();
            return peer.connected();
        }));
        peer.send(net::Hello{"rushline", "v1", nick});
    };

    RawPeer alice(port);
    greeted(alice, "Alice");
    alice.send(net::CreateRoom{"duel", 2, true, true, {}, {}});
    // Alice must be seated before stop is set: her room is what keeps run() going long enough to
    // answer bob.
    ASSERT_TRUE(waitFor([&] {
        alice.service();
        return alice.last<net::RoomJoined>() != nullptr;
    }));

    // The relay still accepts bob's connection and Hello after this; it is his CreateRoom that it
    // turns down.
    stop = true;
    RawPeer bob(port);
    greeted(bob, "Bob");
    bob.send(net::CreateRoom{"late", 2, true, true, {}, {}});
    EXPECT_TRUE(waitFor([&] {
        bob.service();
        return bob.last<net::CreateRoomFailed>() != nullptr;
    }));
    EXPECT_FALSE(ended) << "the room in play goes on";

    alice.send(net::LeaveRoom{});
    EXPECT_TRUE(waitFor([&] {
        alice.service();
        bob.service();
        return ended.load();
    })) << "the relay stops once its last room closes";
    serving.join();
}

}  // namespace
