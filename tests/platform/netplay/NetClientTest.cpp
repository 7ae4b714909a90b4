/*
 * Tests the network client against a real relay on loopback and against a hand-driven ENet host
 * that sends stale, foreign and broken messages. Everything runs on the test's thread: calls only
 * queue work, service moves it along, and pumpUntil repeats the pumping until a condition holds.
 * Results are observed through recorded callbacks, remote calls and stream observers.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "platform/netplay/NetClient.hpp"
#include "platform/netplay/protocol/Codec.hpp"
#include "support/PumpUntil.hpp"
#include "support/RelayFixture.hpp"

namespace net = platform::netplay;

namespace {

using testing_support::pumpUntil;

/// Records what the client reports, in order.
struct Recorder : net::NetCallbacks {
    // Grows until a test clears it, so saw also finds events from earlier steps.
    std::vector<std::string> events;
    void onConnectedToMaster() override { events.push_back("connected"); }
    void onJoinedRoom() override { events.push_back("joined"); }
    void onJoinRandomFailed(const std::string&) override { events.push_back("join-failed"); }
    void onLeftRoom() override { events.push_back("left-room"); }
    void onMasterClientSwitched(const net::Player& p) override {
        events.push_back("master " + std::to_string(p.actor));
    }
    [[nodiscard]] bool saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

/// Two clients and a real relay on a loopback port, pumped from the test's thread.
class NetClientWithRelay : public testing_support::RelayFixture {
protected:
    void SetUp() override {
        // Goes first, since relayConnection and pumps come from the base fixture.
        RelayFixture::SetUp();
        for (auto* c : {&alice_, &bob_}) {
            ASSERT_TRUE(c->client.setSettings(relayConnection()));
            // Added before connecting, so that the "connected" event waited for below cannot be
            // missed.
            c->client.addCallbackTarget(&c->recorder);
            pumps(c->client);
            ASSERT_TRUE(c->client.connect("v1"));
        }
        ASSERT_TRUE(pumpUntil(
            [&] { return alice_.recorder.saw("connected") && bob_.recorder.saw("connected"); }));
    }

    // Alice is seated first and so holds the master role, while Bob is actor 2. Later tests rely
    // on this.
    void seatBoth() { seat(alice_.client, bob_.client); }

    struct Side {
        net::NetClient client;
        Recorder recorder;
    };
    Side alice_;
    Side bob_;
};

// Both All and AllBuffered also run at the caller, but only on its next service. Others skips the
// caller, so Alice sees two calls and Bob three.
TEST_F(NetClientWithRelay, ACallToAllRunsHereOnTheNextServiceInOrder) {
    seatBoth();
    std::vector<std::string> local;
    std::vector<std::string> remote;
    // Both sides add a view with the same number, which is how a call made on one finds its
    // handler on the other.
    auto* aliceView = alice_.client.addSceneView(1);
    auto* bobView = bob_.client.addSceneView(1);
    for (const char* method : {"one", "two", "three"}) {
        aliceView->onRemoteCall(
            method, [&local, method](const auto&, const auto&) { local.push_back(method); });
        bobView->onRemoteCall(
            method, [&remote, method](const auto&, const auto&) { remote.push_back(method); });
    }
    ASSERT_TRUE(alice_.client.rpc(1, "one", net::RpcTarget::All));
    ASSERT_TRUE(alice_.client.rpc(1, "two", net::RpcTarget::AllBuffered));
    ASSERT_TRUE(alice_.client.rpc(1, "three", net::RpcTarget::Others));
    EXPECT_TRUE(local.empty()) << "nothing runs inside rpc()";
    alice_.client.service();
    EXPECT_EQ(local, (std::vector<std::string>{"one", "two"}));
    ASSERT_TRUE(pumpUntil([&] { return remote.size() == 3; }));
    EXPECT_EQ(remote, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(NetClientWithRelay, TheMasterRoleAndSceneViewsPassOnWhenTheMasterLeaves) {
    seatBoth();
    const auto* aliceView = alice_.client.addSceneView(1);
    const auto* bobView = bob_.client.addSceneView(1);
    EXPECT_TRUE(alice_.client.isMasterClient());
    EXPECT_TRUE(aliceView->isMine());
    EXPECT_FALSE(bobView->isMine());
    ASSERT_TRUE(alice_.client.leaveRoom());
    // Waits for both ends, since the switch at Bob and the confirmation at Alice can arrive in
    // either order.
    ASSERT_TRUE(pumpUntil(
        [&] { return bob_.recorder.saw("master 2") && alice_.recorder.saw("left-room"); }));
    EXPECT_TRUE(bob_.client.isMasterClient());
    EXPECT_TRUE(bobView->isMine());
    // The view still exists after leaving, but it no longer counts as hers.
    EXPECT_FALSE(aliceView->isMine());
    EXPECT_TRUE(alice_.client.isConnectedAndReady()) << "leaving keeps the connection";
}

// Each round fails to find a room, opens one and leaves it again, with the largest permitted
// avatar set throughout.
TEST_F(NetClientWithRelay, APlayerWithTheLargestAvatarSearchesFiveTimesInARowAndStaysConnected) {
    ASSERT_TRUE(alice_.client.setLocalPlayerProperties(
        {{"Name", std::string("Alice")}, {"PlayerTexture", net::Bytes(net::kMaxAvatarBytes, 7)}}));
    for (int search = 0; search < 5; ++search) {
        SCOPED_TRACE(search);
        // Without this, "join-failed" and "left-room" from the previous round would end the waits
        // at once.
        alice_.recorder.events.clear();
        ASSERT_TRUE(alice_.client.joinRandomRoom());
        ASSERT_TRUE(pumpUntil([&] { return alice_.recorder.saw("join-failed"); }));
        ASSERT_TRUE(alice_.client.createRoom("search-" + std::to_string(search), {}));
        ASSERT_TRUE(pumpUntil([&] { return alice_.client.inRoom(); }));
        ASSERT_TRUE(alice_.client.leaveRoom());
        ASSERT_TRUE(pumpUntil([&] { return alice_.recorder.saw("left-room"); }));
    }
    EXPECT_TRUE(alice_.client.isConnectedAndReady());
    EXPECT_FALSE(log.containsPart("relay: disconnected"));

    ASSERT_TRUE(alice_.client.createRoom("duel", {}));
    ASSERT_TRUE(pumpUntil([&] { return alice_.client.inRoom(); }));
    ASSERT_TRUE(bob_.client.joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return bob_.client.inRoom(); }));
    // Alice opened the room and is listed first. Her avatar has to arrive at Bob byte for byte.
    const net::Player& seen = bob_.client.room()->players.front();
    EXPECT_EQ(seen.customProperties.at("PlayerTexture"),
              net::Value(net::Bytes(net::kMaxAvatarBytes, 7)));
}

/// Writes one value per send; the test reads how many went out.
struct CountingSender : net::StreamObserver {
    // Raised before each write, so it also serves as the value that is sent.
    int written = 0;
    void serialize(net::Stream& stream, bool writing) override {
        if (writing) {
            stream.write(std::int32_t{++written});
        }
    }
};

TEST_F(NetClientWithRelay, StreamsArePacedByTheGivenClockAtTheSendRate) {
    double gameTime = 0.0;
    alice_.client.setTimeSource([&gameTime] { return gameTime; });
    seatBoth();
    CountingSender car;
    // A prefab is given its number of views, a callback for when an instance appears and one for
    // when it goes. The observer is attached in the first, since the view does not exist before
    // that.
    alice_.client.registerPrefab(
        "Car",
        {1, [&](const net::NetworkInstance& i) { alice_.client.view(i.viewIds[0])->observe(&car); },
         nullptr});
    ASSERT_TRUE(alice_.client.instantiate("Car", {}, {}).has_value());
    // While game time stands still nothing is due, however many frames pass.
    for (int i = 0; i < 50; ++i) {
        alice_.client.service();
    }
    EXPECT_EQ(car.written, 0);
    // Two seconds of game time in a few services send forty times, however fast they run.
    for (int i = 0; i < 200; ++i) {
        gameTime += 0.01;
        alice_.client.service();
    }
    // The tolerance of one allows for 0.01 having no exact binary form, so 200 steps may add up to
    // slightly more or less than two seconds.
    EXPECT_NEAR(car.written, 40, 1);
}

TEST_F(NetClientWithRelay, AnOwnerDestroyingItsInstanceTakesItDownForTheOthers) {
    seatBoth();
    std::vector<std::int32_t> removedAtBob;
    for (auto* side : {&alice_, &bob_}) {
        side->client.registerPrefab(
            "Car", {1, nullptr, [&removedAtBob, side, this](const net::NetworkInstance& i) {
                        // Both clients get this callback, and Alice's own removal must not count
                        // as Bob's.
                        if (side == &bob_) {
                            removedAtBob.push_back(i.viewIds[0]);
                        }
                    }});
    }
    const auto made = alice_.client.instantiate("Car", {}, {});
    ASSERT_TRUE(made.has_value());
    const std::int32_t id = made->viewIds[0];
    // Bob learns of the instance over the network, so his attempt to destroy it has to wait until
    // it is there.
    ASSERT_TRUE(pumpUntil([&] { return bob_.client.view(id) != nullptr; }));
    EXPECT_FALSE(bob_.client.destroy(id)) << "only the owner takes an instance down";
    EXPECT_TRUE(alice_.client.destroy(id));
    // The owner's view is gone as soon as destroy returns, with no service in between.
    EXPECT_EQ(alice_.client.view(id), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !removedAtBob.empty(); }));
    EXPECT_EQ(removedAtBob, std::vector<std::int32_t>{id});
    EXPECT_EQ(bob_.client.view(id), nullptr);
    EXPECT_FALSE(log.containsPart("relay: disconnected"));
}

/// Plays the relay's part by hand, to send the client what a real relay never would.
class FakeRelay {
public:
    FakeRelay() {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        // Port 0 lets the system pick a free port, and port() reports the one it chose.
        address.port = 0;
        host_ = enet_host_create(&address, 1, net::kChannelCount, 0, 0);
    }
    ~FakeRelay() { enet_host_destroy(host_); }
    // A copy would destroy the same ENet host twice.
    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    [[nodiscard]] std::uint16_t port() const { return host_->address.port; }
    [[nodiscard]] bool hasPeer() const { return peer_ != nullptr; }
    void service() {
        ENetEvent event;
        // A timeout of 0 only polls, and the loop empties the queue without blocking the test.
        while (enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                peer_ = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // ENet leaves a received packet to the receiver to free. The content does not
                // matter here.
                enet_packet_destroy(event.packet);
            }
        }
    }
    void send(const net::Message& message) { sendBytes(net::encode(message)); }
    void sendBytes(const net::Bytes& bytes) {
        // Needs a connected peer, so a test waits for hasPeer first. ENet takes over the packet
        // once it is queued, and the flush sends it without waiting for the next service.
        enet_peer_send(peer_, net::kReliableChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

struct PositionLog : net::StreamObserver {
    std::vector<float> xs;
    void serialize(net::Stream& stream, bool writing) override {
        // The client does not own this instance, so it must only be asked to read.
        ASSERT_FALSE(writing);
        if (auto position = stream.read<net::Vec3>()) {
            xs.push_back(position->x);
        }
    }
};

TEST(NetClient, DropsStaleStreamsAndBadMessagesAndRemovesALeaversInstances) {
    // The fake relay creates an ENet host directly, which needs the library initialized first.
    ASSERT_EQ(enet_initialize(), 0);
    engine::LogCapture log;
    FakeRelay relay;
    net::ConnectionSettings settings;
    settings.relayPort = relay.port();
    net::NetClient client(settings);
    PositionLog car;
    std::vector<std::int32_t> removed;
    client.registerPrefab(
        "Car", {1, [&](const net::NetworkInstance& i) { client.view(i.viewIds[0])->observe(&car); },
                [&](const net::NetworkInstance& i) { removed.push_back(i.viewIds[0]); }});
    ASSERT_TRUE(client.connect("v1"));
    const auto pump = [&] {
        relay.service();
        client.service();
    };
    ASSERT_TRUE(pumpUntil(pump, [&] { return relay.hasPeer(); }));

    relay.send(net::Welcome{});
    // Seats the client as actor 1 in a room with actor 2, who owns the instance created next.
    relay.send(net::RoomJoined{"duel", false, 1, 2, 2, true, true, {}, {{2, "", {}}, {1, "", {}}}});
    relay.send(net::InstantiateEvent{2, "Car", {2001}, {}, {}, {}});
    // After 5, an update numbered 3 is older and gets dropped, while 6 is newer and gets through.
    for (std::int32_t sequence : {5, 3, 6}) {
        relay.send(net::StreamEvent{2, 2001, sequence, {net::Vec3{float(sequence), 0, 0}}});
    }
    relay.sendBytes({0x93, 0x01});
    // Its number is the highest, but actor 1 does not own view 2001. If it counted, the 7 that
    // follows would be dropped as stale.
    relay.send(net::StreamEvent{1, 2001, 9, {net::Vec3{99, 0, 0}}});
    // Sent last on the ordered reliable channel, so its arrival shows that all the messages before
    // it have been dealt with.
    relay.send(net::StreamEvent{2, 2001, 7, {net::Vec3{7, 0, 0}}});
    ASSERT_TRUE(pumpUntil(pump, [&] { return car.xs.size() == 3; }));
    EXPECT_EQ(car.xs, (std::vector<float>{5, 6, 7})) << "older and foreign updates are dropped";
    EXPECT_TRUE(log.containsPart("netplay: refused a message from the relay: truncated"));

    // Actor 2 leaves and actor 1 becomes master. The client removes the leaver's instance without
    // a separate message for it.
    relay.send(net::PlayerLeft{2, 1});
    ASSERT_TRUE(pumpUntil(pump, [&] { return !removed.empty(); }));
    EXPECT_EQ(removed, std::vector<std::int32_t>{2001});
    EXPECT_EQ(client.view(2001), nullptr);
    EXPECT_TRUE(client.isMasterClient());
}

TEST(NetClient, PlayerPropertiesBeyondTheLimitsAreRefusedAndKeepWhatWasThere) {
    engine::LogCapture log;
    net::NetClient client;
    // Exactly at the avatar limit, which is still accepted.
    ASSERT_TRUE(
        client.setLocalPlayerProperties({{"PlayerTexture", net::Bytes(net::kMaxAvatarBytes)}}));
    // Comes on top of the full-size texture that is already set.
    EXPECT_FALSE(
        client.setLocalPlayerProperties({{"Other", net::Bytes(net::kMaxAvatarBytes / 2)}}));
    net::PropertyTable many;
    // Small values this time, so it is the number of entries that is too high and not their size.
    for (int i = 0; i < 16; ++i) {
        many["k" + std::to_string(i)] = i;
    }
    EXPECT_FALSE(client.setLocalPlayerProperties(many));
    // Neither refused table may be taken in part, so the texture is still the only entry.
    EXPECT_EQ(client.localPlayerProperties().size(), 1U);
    EXPECT_TRUE(log.containsPart("netplay: player properties refused"));
}

}  // namespace
