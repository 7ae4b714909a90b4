/*
 * Drives a relay over loopback with raw peers that send single messages, or bare bytes, and checks
 * the answers, the log and the relay's counters. The helpers build on each other: a greeted peer
 * has its Welcome, and a peer that creates or joins a room is returned once the relay has
 * answered. Most waits service the relay and then every peer from the test's thread, while the
 * burst test services the two sides apart. In a room the creator is actor 1 and the first joiner
 * actor 2, and views 1001 and 1002 lie in actor 1's range.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "RawPeer.hpp"
#include "engine/core/Log.hpp"
#include "relay/RelayServer.hpp"
#include "support/PumpUntil.hpp"

namespace net = platform::netplay;

namespace {

using namespace std::chrono_literals;

/// A relay on a loopback port and raw peers, all pumped from the test's thread.
class RelayTest : public ::testing::Test {
protected:
    // Must run before any other helper, since they all use relay_. The settings are a copy, so the
    // caller's own stay as they were. A second call replaces the relay, and peers of the former
    // one have to be cleared first.
    void startRelay(relay::RelaySettings settings = {}) {
        settings.bindAddress = "127.0.0.1";
        settings.port = 0;
        relay_ = std::make_unique<relay::RelayServer>(settings);
        ASSERT_TRUE(relay_->start());
    }

    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s) {
        return testing_support::pumpUntil(
            [this] {
                relay_->service(0);
                for (auto& peer : peers_) {
                    peer->service();
                }
            },
            done, timeout);
    }

    // The condition is never true, so this always runs for the full time. Tests use it before
    // checking that something did not happen, which no condition could wait for.
    void pumpFor(std::chrono::milliseconds time) {
        (void)pumpUntil([] { return false; }, time);
    }

    // The connection must stand before Hello is sent, and Welcome is awaited before returning, so
    // Welcome is the first message in what a greeted peer has received. The version matters later:
    // a random join only finds rooms of the same one.
    RawPeer& greet(const std::string& version = "v1") {
        auto& peer = *peers_.emplace_back(std::make_unique<RawPeer>(relay_->port()));
        EXPECT_TRUE(pumpUntil([&] { return peer.connected(); }));
        peer.send(net::Hello{"rushline", version, "nick"});
        EXPECT_TRUE(pumpUntil([&] { return peer.last<net::Welcome>() != nullptr; }));
        return peer;
    }

    // Each call brings a new peer, so a room created here takes up one peer slot and one seat from
    // the start. This counts in the tests that set caps.
    RawPeer& createRoom(const std::string& name, std::int32_t seats = 2, bool visible = true) {
        auto& peer = greet();
        peer.send(net::CreateRoom{name,
                                  seats,
                                  visible,
                                  true,
                                  {{"Scene", std::int32_t{3}}},
                                  {{"Name", std::string("Alice")}}});
        EXPECT_TRUE(pumpUntil([&] { return peer.last<net::RoomJoined>() != nullptr; }));
        return peer;
    }

    /// A peer that asked for a random room, once the relay has answered.
    RawPeer& joinRandom(const std::string& version = "v1") {
        auto& peer = greet(version);
        peer.send(net::JoinRandomRoom{{{"Name", std::string("Bob")}}});
        // Either answer ends the wait, so the caller has to check whether the peer was seated or
        // refused.
        EXPECT_TRUE(pumpUntil([&] {
            return peer.last<net::RoomJoined>() != nullptr ||
                   peer.last<net::JoinRandomFailed>() != nullptr;
        }));
        return peer;
    }

    // Keeps the order of arrival and does not tell replayed calls from live ones, so tests can
    // compare both as one sequence.
    static std::vector<std::string> callsReceived(const RawPeer& peer) {
        std::vector<std::string> methods;
        for (const auto& m : peer.received()) {
            if (const auto* call = std::get_if<net::RemoteCallEvent>(&m)) {
                methods.push_back(call->method);
            }
        }
        return methods;
    }

    engine::LogCapture log_;
    std::unique_ptr<relay::RelayServer> relay_;
    // Held by pointer so that references from greet() survive growth of the list. Clearing it ends
    // them all, which is why the table tests fetch new peers for each case. Declared last, the
    // peers are destroyed before the relay.
    std::vector<std::unique_ptr<RawPeer>> peers_;
};

// A slow moment on join must not leave the streams thinned for the rest of the duel: the relay
// turns ENet's throttle down to never slowing, on its side and, told by the relay, on the client's.
TEST_F(RelayTest, NeitherEndThinsTheStreamsAfterASlowRoundTrip) {
    startRelay();
    auto& peer = greet();
    // This looks at the client's end of the connection, where the setting has to arrive from the
    // relay first, hence the wait. With a deceleration of 0, ENet has nothing to subtract from the
    // throttle when a round trip is slow.
    ASSERT_TRUE(pumpUntil([&] { return peer.enetPeer().packetThrottleDeceleration == 0; }))
        << "ENet's default deceleration is " << ENET_PEER_PACKET_THROTTLE_DECELERATION;
}

// A pass relays a burst to many peers in a few batched sends and sends it all before it returns:
// nothing waits for a later pass, and every peer gets its stream complete and in order.
TEST_F(RelayTest, ABurstRelayedInOnePassLeavesBeforeThePassEndsInOrderPerPeer) {
    constexpr int kPairs = 40;
    relay::RelaySettings settings;
    settings.maxPeersPerAddress = 2 * kPairs;
    settings.maxRoomsPerAddress = kPairs;
    startRelay(settings);
    std::vector<RawPeer*> senders;
    std::vector<RawPeer*> receivers;
    for (int i = 0; i < kPairs; ++i) {
        const std::string name = "burst-" + std::to_string(i);
        senders.push_back(&createRoom(name));
        auto& receiver = greet();
        receiver.send(net::JoinRoom{name, {}});
        ASSERT_TRUE(pumpUntil([&] { return receiver.last<net::RoomJoined>() != nullptr; }));
        receivers.push_back(&receiver);
        senders.back()->send(net::Instantiate{"Car", {1001}, {}, {}, {}});
    }
    // Waiting for every car to arrive also means that the relay has counted all the setup
    // messages, so the baselines below are not disturbed by late ones.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(receivers.begin(), receivers.end(), [](const RawPeer* r) {
            return r->last<net::InstantiateEvent>() != nullptr;
        });
    }));

    const auto before = relay_->datagramCounts();
    const std::uint64_t messagesBefore = relay_->counters().messagesIn;
    for (auto* sender : senders) {
        // Three updates from each of 40 senders make the 120 messages that the relay-only loop
        // waits for.
        for (std::int32_t sequence = 1; sequence <= 3; ++sequence) {
            sender->send(net::StreamUpdate{1001, sequence, {net::Vec3{}}});
        }
    }
    // Only the relay is serviced until it has taken the burst in; then only the receivers, so
    // what the relay did not send before its last pass ended never arrives.
    ASSERT_TRUE(testing_support::pumpUntil(
        [this] { relay_->service(0); },
        [&] { return relay_->counters().messagesIn - messagesBefore == 3U * kPairs; }));
    const auto sequences = [](const RawPeer& peer) {
        std::vector<std::int32_t> seen;
        for (const auto& m : peer.received()) {
            if (const auto* stream = std::get_if<net::StreamEvent>(&m)) {
                seen.push_back(stream->sequence);
            }
        }
        return seen;
    };
    const std::vector<std::int32_t> all = {1, 2, 3};
    // The result is kept and asserted only after the loop below, so that a failure first names
    // each receiver with a gap and shows what it did get.
    const bool complete = testing_support::pumpUntil(
        [&] {
            for (auto* receiver : receivers) {
                receiver->service();
            }
        },
        [&] {
            return std::all_of(receivers.begin(), receivers.end(),
                               [&](const RawPeer* r) { return sequences(*r) == all; });
        },
        1s);
    for (int i = 0; i < kPairs; ++i) {
        EXPECT_EQ(sequences(*receivers[i]), all) << "receiver " << i;
    }
    ASSERT_TRUE(complete);
    const auto after = relay_->datagramCounts();
    // Three updates for one receiver may share a datagram, so the sure minimum is one datagram per
    // receiver, 40, and not 120.
    EXPECT_GE(after.sent - before.sent, static_cast<std::uint64_t>(kPairs));
    // Fewer calls than datagrams means that at least one call carried several. The same holds for
    // receiving below.
    EXPECT_LT(after.sendCalls - before.sendCalls, after.sent - before.sent);
    EXPECT_LT(after.receiveCalls - before.receiveCalls, after.received - before.received);
}

// One way for bob, the second player, to break a rule. The name labels the case and its room;
// logged is a part of the line the relay must write when it disconnects him.
struct Violation {
    const char* name;
    std::function<void(RawPeer&)> send;
    const char* logged;
};

TEST_F(RelayTest, APeerBreakingARuleIsDisconnectedAndTheOtherPlayerPlaysOn) {
    const Violation violations[] = {
        {"properties of another actor",
         [](RawPeer& p) {
             // Bob is actor 2, so naming actor 1 is an attempt to change alice's properties.
             p.send(net::SetPlayerProperties{1, {{"Name", std::string("x")}}});
         },
         "set properties of actor 1"},
        {"stream for the other player's car",
         [](RawPeer& p) {
             p.send(net::StreamUpdate{1001, 0, {net::Vec3{}}});
         },
         "sent a stream for view 1001 of actor 1"},
        {"stream for a scene view without being master",
         [](RawPeer& p) {
             // No one instantiated view 5; as a scene view it counts as actor 1's, the master's,
             // as the expected log line shows.
             p.send(net::StreamUpdate{5, 0, {net::Vec3{}}});
         },
         "sent a stream for view 5 of actor 1"},
        {"instantiation in another actor's view range",
         [](RawPeer& p) {
             // No one has used 1002 yet, so the refusal rests on the range alone and not on a view
             // that already exists.
             p.send(net::Instantiate{"Car", {1002}, {}, {}, {}});
         },
         "outside its own range"},
        {"taking down the other player's car", [](RawPeer& p) { p.send(net::Destroy{1001}); },
         "destroyed view 1001 of actor 1"},
        {"a message only the relay sends",
         [](RawPeer& p) {
             p.send(net::PlayerLeft{1, 2});
         },
         "sent a relay message: PlayerLeft"},
        {"bytes that are no message",
         [](RawPeer& p) {
             // Goes around the codec, which could not produce a broken message from a typed one.
             p.sendBytes({0xC1, 0x00}, net::kReliableChannel);
         },
         "malformed message"},
        {"an ordinary message of 5 KB",
         [](RawPeer& p) {
             // Five values of 1000 bytes each. The rate test gets calls with two such values
             // through, so it is the total size that is refused here.
             p.send(net::RemoteCall{1, "SetName", 0, false,
                                    std::vector<net::Value>(5, net::Bytes(1000))});
         },
         "RemoteCall: message of"},
        {"a second Hello",
         [](RawPeer& p) {
             // joinRandom() has already sent one Hello through greet(), which makes this the
             // second.
             p.send(net::Hello{"rushline", "v1", ""});
         },
         "sent Hello twice"},
    };
    startRelay();
    for (const auto& v : violations) {
        SCOPED_TRACE(v.name);
        peers_.clear();
        // One relay serves all the cases, so without this a line logged for an earlier case could
        // satisfy the checks of a later one.
        log_.clear();
        auto& alice = createRoom(std::string("room-") + v.name);
        alice.send(net::Instantiate{"Car", {1001}, {}, {}, {}});
        auto& bob = joinRandom();
        ASSERT_NE(bob.last<net::RoomJoined>(), nullptr);
        // Alice has to know of bob before he misbehaves, so that the PlayerLeft awaited below is
        // about a player she has seen.
        ASSERT_TRUE(pumpUntil([&] { return alice.last<net::PlayerEntered>() != nullptr; }));

        v.send(bob);
        ASSERT_TRUE(pumpUntil([&] { return bob.disconnected(); }));
        EXPECT_TRUE(log_.containsPart("relay: disconnected 127.0.0.1:"));
        EXPECT_TRUE(log_.containsPart(v.logged));
        ASSERT_TRUE(pumpUntil([&] { return alice.last<net::PlayerLeft>() != nullptr; }));
        // Bob was never master, so his removal must not move that role away from alice.
        EXPECT_EQ(alice.last<net::PlayerLeft>()->masterActor, 1);

        // The room and its remaining player carry on: a newcomer is seated and reached.
        auto& carol = joinRandom();
        ASSERT_NE(carol.last<net::RoomJoined>(), nullptr);
        EXPECT_EQ(carol.last<net::RoomJoined>()->roomName, std::string("room-") + v.name);
        alice.send(net::RemoteCall{1, "StartTimer", 1, false, {}});
        // The comparison is with the whole list, so a call left over from bob would fail it as
        // well.
        EXPECT_TRUE(pumpUntil(
            [&] { return callsReceived(carol) == std::vector<std::string>{"StartTimer"}; }));
        EXPECT_FALSE(alice.disconnected());
    }
}

// The message is sent count times in a row; kicked says whether the relay must then both
// disconnect the peer and log the reason.
struct RateCase {
    const char* name;
    relay::RelaySettings settings;
    net::Message message;
    int count;
    bool kicked;
};

TEST_F(RelayTest, RateLimitsHoldPerPeer) {
    relay::RelaySettings messages;
    messages.messagesPerSecond = 20;
    // Even if Hello and CreateRoom are counted, 15 calls make 17 and stay within the burst of 20.
    // Forty calls exceed it, since 300 ms at 20 per second give back only about 6.
    messages.messageBurst = 20;
    relay::RelaySettings bytes;
    bytes.bytesPerSecond = 2000;
    // A bulky call carries a little over 2000 bytes. Three come to some 6000 and fit in 8000; six
    // pass 12000, far more than the 600 or so bytes regained in 300 ms could cover.
    bytes.byteBurst = 8000;
    const net::Message smallCall = net::RemoteCall{1, "Ping", 1, false, {}};
    const net::Message bulkyCall =
        net::RemoteCall{1, "Ping", 1, false, {net::Bytes(1000), net::Bytes(1000)}};
    const RateCase cases[] = {
        {"messages within the burst", messages, smallCall, 15, false},
        {"messages beyond the burst", messages, smallCall, 40, true},
        {"bytes within the burst", bytes, bulkyCall, 3, false},
        {"bytes beyond the burst", bytes, bulkyCall, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peers_.clear();
        log_.clear();
        // Each case gets a new relay with its own limits, and with it an unused allowance. The
        // peers of the last one were cleared above.
        startRelay(c.settings);
        auto& alice = createRoom("rates");
        for (int i = 0; i < c.count; ++i) {
            alice.send(c.message);
        }
        // A fixed time and not a condition, because half the cases check that no disconnect comes.
        pumpFor(300ms);
        EXPECT_EQ(alice.disconnected(), c.kicked);
        EXPECT_EQ(log_.containsPart("per second"), c.kicked);
    }
}

TEST_F(RelayTest, AnAvatarSizedPropertyPassesAndAnythingBeyondItDisconnects) {
    startRelay();
    auto& alice = createRoom("avatars");
    auto& bob = joinRandom();
    const net::Bytes avatar(net::kMaxAvatarBytes, 0x89);
    alice.send(net::SetPlayerProperties{1, {{"PlayerTexture", avatar}}});
    // Bob is already seated, so the avatar reaches him as a change and not as part of the room he
    // joined.
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::PlayerPropertiesChanged>() != nullptr; }));
    EXPECT_EQ(bob.last<net::PlayerPropertiesChanged>()->properties.at("PlayerTexture"),
              net::Value(avatar));

    // Each value fits, but together they would hold two avatars.
    alice.send(net::SetPlayerProperties{1, {{"Second", net::Bytes(net::kMaxAvatarBytes / 2)}}});
    ASSERT_TRUE(pumpUntil([&] { return alice.disconnected(); }));
    EXPECT_TRUE(log_.containsPart("player properties above the limit"));
}

TEST_F(RelayTest, ALateJoinerGetsTheRoomThenBufferedEventsInOrderThenLiveTraffic) {
    startRelay();
    auto& alice = createRoom("history");
    alice.send(net::Instantiate{"Car", {1001}, {}, {}, {}});
    // The true marks a call to be kept for late joiners; the next one differs in having false
    // there and must not be replayed.
    alice.send(net::RemoteCall{1, "StartTimer", 0, true, {}});
    alice.send(net::RemoteCall{1, "NotKept", 0, false, {}});
    alice.send(net::RemoteCall{1001, "SetName", 0, true, {std::string("Alice")}});
    // All four messages must be with the relay before bob joins. Otherwise "NotKept" could reach
    // him live and the replay would not be tested.
    pumpFor(100ms);

    auto& bob = joinRandom();
    // Bob's own call is not sent back to him, so it is missing from his list below. Being kept, it
    // would be replayed to carol if he stayed.
    bob.send(net::RemoteCall{1, "FromBob", 0, true, {}});
    alice.send(net::RemoteCall{1, "Live", 1, false, {}});
    ASSERT_TRUE(pumpUntil([&] { return callsReceived(bob).size() == 3; }));
    const auto& received = bob.received();
    ASSERT_GE(received.size(), 5U);
    // Index 0 is the Welcome from greet(), so the room comes at 1 and the first kept event, the
    // car, at 2.
    EXPECT_TRUE(std::holds_alternative<net::RoomJoined>(received[1]));
    EXPECT_TRUE(std::holds_alternative<net::InstantiateEvent>(received[2]));
    EXPECT_EQ(callsReceived(bob), (std::vector<std::string>{"StartTimer", "SetName", "Live"}));

    // A leaving player's buffered calls go with it; the room's other history stays.
    bob.send(net::LeaveRoom{});
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::RoomLeft>() != nullptr; }));
    auto& carol = joinRandom();
    ASSERT_TRUE(pumpUntil([&] { return callsReceived(carol).size() == 2; }));
    // The two expected calls are in already; the extra time gives a wrongly kept "FromBob" the
    // chance to show up before the exact comparison.
    pumpFor(100ms);
    EXPECT_EQ(callsReceived(carol), (std::vector<std::string>{"StartTimer", "SetName"}));
}

TEST_F(RelayTest, APlayerWithTheLargestAvatarSearchingFiveTimesInARowStaysConnected) {
    startRelay();
    auto& alice = greet();
    const net::Bytes avatar(net::kMaxAvatarBytes, 0x89);
    // The avatar is sent once, before any room exists. The searches below do not repeat it, so
    // they add only small messages to what the relay counts against alice.
    alice.send(
        net::SetPlayerProperties{1, {{"Name", std::string("Alice")}, {"PlayerTexture", avatar}}});
    for (int search = 0; search < 5; ++search) {
        SCOPED_TRACE(search);
        // last() still finds the RoomJoined of the previous round, so progress is measured by the
        // number of messages: the failed random join and the new room make two, and leaving makes
        // the third.
        const auto answers = alice.received().size();
        alice.send(net::JoinRandomRoom{});
        // Sent without waiting for the random join to fail, which it must, as there is no open
        // room. The relay has to handle the two requests in order.
        alice.send(net::CreateRoom{"search-" + std::to_string(search), 2, true, true, {}, {}});
        ASSERT_TRUE(pumpUntil([&] {
            return alice.received().size() >= answers + 2 && alice.last<net::RoomJoined>() &&
                   alice.last<net::RoomJoined>()->roomName == "search-" + std::to_string(search);
        }));
        alice.send(net::LeaveRoom{});
        ASSERT_TRUE(pumpUntil([&] { return alice.received().size() >= answers + 3; }));
    }
    EXPECT_FALSE(alice.disconnected());

    // The avatar published once, outside any room, still seats the player with it.
    alice.send(net::CreateRoom{"final", 2, true, true, {}, {}});
    auto& bob = joinRandom();
    ASSERT_NE(bob.last<net::RoomJoined>(), nullptr);
    const auto& players = bob.last<net::RoomJoined>()->players;
    // The list follows the order of seating: alice, who created the room, is at 0 and bob at 1.
    ASSERT_EQ(players.size(), 2U);
    EXPECT_EQ(players[0].properties.at("PlayerTexture"), net::Value(avatar));
    EXPECT_EQ(players[0].properties.at("Name"), net::Value(std::string("Alice")));
    EXPECT_EQ(players[1].properties.at("Name"), net::Value(std::string("Bob")));
}

TEST_F(RelayTest, ADestroyedInstanceGoesForEveryoneAndIsNotReplayedToLateJoiners) {
    startRelay();
    auto& alice = createRoom("teardown");
    alice.send(net::Instantiate{"Car", {1001}, {}, {}, {}});
    alice.send(net::RemoteCall{1001, "SetName", 0, true, {std::string("Alice")}});
    // The second car stays, to show that the teardown takes away only view 1001.
    alice.send(net::Instantiate{"Car", {1002}, {}, {}, {}});
    auto& bob = joinRandom();
    // Bob gets the car and its call by replay first, so the Destroy below reaches him as a live
    // event.
    ASSERT_TRUE(pumpUntil([&] { return callsReceived(bob).size() == 1; }));

    alice.send(net::Destroy{1001});
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::DestroyEvent>() != nullptr; }));
    EXPECT_EQ(bob.last<net::DestroyEvent>()->viewId, 1001);
    EXPECT_EQ(bob.last<net::DestroyEvent>()->sender, 1);
    alice.send(net::StreamUpdate{1001, 0, {net::Vec3{}}});
    alice.send(net::StreamUpdate{1002, 0, {net::Vec3{}}});
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::StreamEvent>() != nullptr; }));
    pumpFor(50ms);
    EXPECT_EQ(bob.last<net::StreamEvent>()->viewId, 1002) << "the destroyed view still streams";

    bob.send(net::LeaveRoom{});
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::RoomLeft>() != nullptr; }));
    auto& carol = joinRandom();
    // joinRandom() returns on RoomJoined, and the replayed events come after that, so carol needs
    // more time to receive them.
    pumpFor(100ms);
    std::vector<std::int32_t> replayed;
    for (const auto& m : carol.received()) {
        if (const auto* made = std::get_if<net::InstantiateEvent>(&m)) {
            replayed.push_back(made->viewIds.front());
        }
    }
    // The comparison is exact: the Instantiate of 1001 has left the history, and that of 1002 is
    // replayed once.
    EXPECT_EQ(replayed, std::vector<std::int32_t>{1002});
    EXPECT_TRUE(callsReceived(carol).empty()) << "a call on the destroyed car was replayed";
    // Streaming on a view after destroying it does not count as a breach that costs the
    // connection.
    EXPECT_FALSE(alice.disconnected());
}

TEST_F(RelayTest, RandomJoinSeatsOnlyMatchingOpenRoomsWithinTheSeatLimit) {
    startRelay();
    auto& alice = createRoom("eight-asked", 8);
    EXPECT_EQ(alice.last<net::RoomJoined>()->maxPlayers, 2) << "the relay keeps duels at two";
    // Has to come while the second seat is still free, so that the version is the only reason for
    // the refusal.
    EXPECT_NE(joinRandom("v2").last<net::JoinRandomFailed>(), nullptr) << "other game version";
    EXPECT_NE(joinRandom().last<net::RoomJoined>(), nullptr);
    EXPECT_NE(joinRandom().last<net::JoinRandomFailed>(), nullptr) << "the third player";

    // "eight-asked" is full by now, which leaves this as the only room with a free seat; the
    // failure below can then only come from its being invisible.
    createRoom("hidden", 2, false);
    EXPECT_NE(joinRandom().last<net::JoinRandomFailed>(), nullptr) << "invisible room";

    auto& dup = greet();
    // An invisible room still holds its name, so a second one with the same name is refused.
    dup.send(net::CreateRoom{"hidden", 2, true, true, {}, {}});
    ASSERT_TRUE(pumpUntil([&] { return dup.last<net::CreateRoomFailed>() != nullptr; }));
    EXPECT_EQ(dup.last<net::CreateRoomFailed>()->reason, "room name taken");
}

TEST_F(RelayTest, ThePeerAndRoomCountsAreCapped) {
    relay::RelaySettings settings;
    settings.maxRooms = 1;
    // The creator of "only" and the second peer use up both slots. The room cap is answered with a
    // message, while the peer cap shows only in a connection that never comes about.
    settings.maxPeers = 2;
    startRelay(settings);
    createRoom("only");
    auto& second = greet();
    second.send(net::CreateRoom{"another", 2, true, true, {}, {}});
    ASSERT_TRUE(pumpUntil([&] { return second.last<net::CreateRoomFailed>() != nullptr; }));
    EXPECT_EQ(second.last<net::CreateRoomFailed>()->reason, "room limit reached");

    // Built by hand because greet() expects the connection to succeed.
    auto& third = *peers_.emplace_back(std::make_unique<RawPeer>(relay_->port()));
    pumpFor(300ms);
    EXPECT_FALSE(third.connected()) << "no slot for a peer beyond the cap";
}

TEST_F(RelayTest, PositionJumpsAboveTheCarSpeedAreCountedAndStillRelayed) {
    relay::RelaySettings settings;
    settings.maxCarSpeed = 100.0F;
    startRelay(settings);
    auto& alice = createRoom("speed");
    auto& bob = joinRandom();
    alice.send(net::Instantiate{"Car", {1001}, {}, {}, {}});
    alice.send(net::StreamUpdate{1001, 0, {net::Vec3{0, 0, 0}}});
    // The gap matters: 3 units in 60 ms is 50 per second, under the limit of 100, but the same
    // step within less than 30 ms would go over it. The jump to 5000 is far above it at any such
    // spacing.
    pumpFor(60ms);
    alice.send(net::StreamUpdate{1001, 1, {net::Vec3{0, 0, 3}}});
    pumpFor(60ms);
    EXPECT_EQ(relay_->counters().speedFlags, 0U);
    alice.send(net::StreamUpdate{1001, 2, {net::Vec3{5000, 0, 3}}});
    // Sequence 2 is the jump itself, so its arrival shows that a flagged update is relayed all the
    // same, and that the relay has handled it before the counter is read.
    ASSERT_TRUE(pumpUntil([&] {
        const auto* s = bob.last<net::StreamEvent>();
        return s != nullptr && s->sequence == 2;
    }));
    EXPECT_EQ(relay_->counters().speedFlags, 1U);
    EXPECT_TRUE(log_.containsPart("relay: speed flag on view 1001"));
}

// A client may write a field in a wider form than the codec does; the relay still relays it.
TEST_F(RelayTest, AStreamUpdateInAnotherEncodingReachesThePartnerAsTheSameEvent) {
    startRelay();
    auto& alice = createRoom("forms");
    auto& bob = joinRandom();
    alice.send(net::Instantiate{"Car", {1001}, {}, {}, {}});
    // View 1001 and the value 5 as 32-bit integers, sequence 7, one vector.
    alice.sendBytes(
        {0x94, 0x08, 0xCE, 0x00, 0x00, 0x03, 0xE9, 0x07, 0x92, 0xD2, 0x00, 0x00, 0x00, 0x05, 0xC7,
         0x0C, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40},
        net::kStreamChannel);
    ASSERT_TRUE(pumpUntil([&] { return bob.last<net::StreamEvent>() != nullptr; }));
    const auto& event = *bob.last<net::StreamEvent>();
    EXPECT_EQ(event.sender, 1);
    EXPECT_EQ(event.viewId, 1001);
    EXPECT_EQ(event.sequence, 7);
    // Compares decoded values, so the test does not depend on the form in which the relay passes
    // them on.
    EXPECT_EQ(event.values, (std::vector<net::Value>{std::int32_t{5}, net::Vec3{1, 2, 3}}));
    // The wider form must not be taken for a malformed message, which would have cost alice her
    // connection.
    EXPECT_EQ(relay_->counters().kicks, 0U);
}

}  // namespace

namespace {

// A late joiner is sent every seat's properties, the room's history and whatever the other
// player bursts; a queue cap below that would disconnect honest players.
TEST(RelaySettings, AnOutgoingQueueCapBelowALateJoinersCatchUpIsRefused) {
    // Two seats of 256 KiB avatars plus 4 KiB each, a 4 KiB message, 512 KiB history, 1 MiB burst.
    constexpr std::size_t kLeast = 2 * (262144 + 4096) + 4096 + 524288 + 1048576;
    relay::RelaySettings settings;
    EXPECT_EQ(settings.validate(), "");
    // Two seats take 2 * 266240 = 532480 bytes; adding 4096, 524288 and 1048576 gives 2109440. The
    // limit is inclusive: exactly this much is accepted and one byte less is refused.
    settings.maxQueuedBytesPerPeer = kLeast;
    EXPECT_EQ(settings.validate(), "");
    settings.maxQueuedBytesPerPeer = kLeast - 1;
    // The message spells out the same figure as kLeast, so the two have to be changed together.
    EXPECT_EQ(settings.validate(),
              "outgoing queue cap must be at least 2109440 bytes (a late "
              "joiner's catch-up and a byte burst)");
}

}  // namespace
