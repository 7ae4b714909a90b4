/*
 * Drives relay::HalfOpenGuard against real ENet hosts on loopback. startHandshake() leaves a
 * connect answered but unacknowledged, because the clients it makes are not serviced there;
 * sweep() is then called with chosen times, so five seconds pass without waiting. The results are
 * read from three sides: what sweep() returns, what the guard counts, and the peer states in the
 * relay host itself.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "relay/HalfOpenGuard.hpp"
#include "support/PumpUntil.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = relay::HalfOpenGuard::Clock;

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using Host = std::unique_ptr<ENetHost, HostDeleter>;

/// A relay host with two slots and clients whose connects it has answered but whose
/// acknowledgements it has not read yet: handshakes in flight, as the guard sees them.
class HalfOpenGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        relay_.reset(enet_host_create(&address, 2, 1, 0, 0));
        ASSERT_NE(relay_, nullptr);
    }

    void TearDown() override {
        // Hosts go before enet_deinitialize(); left to the members' own destructors, they would be
        // destroyed after it.
        clients_.clear();
        relay_.reset();
        enet_deinitialize();
    }

    /// A client connects; returns once the relay has answered it and waits for its ack.
    void startHandshake() {
        auto& client = clients_.emplace_back(enet_host_create(nullptr, 1, 1, 0, 0));
        ENetAddress to{};
        enet_address_set_host_ip(&to, "127.0.0.1");
        // The relay was bound to port 0, so the port the system picked is read back from the host.
        to.port = relay_->address.port;
        enet_host_connect(client.get(), &to, 1, 0);
        enet_host_flush(client.get());
        // Taken before the relay is serviced, so the new connect is not yet in it: from 0 the wait
        // ends at 1, from 1 at 2.
        const std::size_t before = handshaking();
        ASSERT_TRUE(testing_support::pumpUntil([this] { serviceRelay(); },
                                               [&] { return handshaking() > before; }));
    }

    void serviceRelay() {
        ENetEvent event;
        while (enet_host_service(relay_.get(), &event, 0) > 0) {
            connects_ += event.type == ENET_EVENT_TYPE_CONNECT ? 1 : 0;
        }
    }

    [[nodiscard]] std::size_t handshaking() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < relay_->peerCount; ++i) {
            count += relay_->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ? 1 : 0;
        }
        return count;
    }

    Host relay_;
    std::vector<Host> clients_;
    int connects_ = 0;
    relay::HalfOpenGuard guard_{5s, 0.25};
};

TEST_F(HalfOpenGuardTest, AHostWithFewSlotsKeepsAHandshakeInFlightAndThePlayerGetsIn) {
    startHandshake();
    // A quarter of two slots is 0.5, yet one handshake is let be.
    EXPECT_EQ(guard_.sweep(*relay_, Clock::now()), 0U);
    EXPECT_EQ(guard_.halfOpen(), 1U);
    ASSERT_TRUE(testing_support::pumpUntil(
        [this] {
            ENetEvent event;
            (void)enet_host_service(clients_.front().get(), &event, 0);
            serviceRelay();
        },
        [this] { return connects_ == 1; }));
}

TEST_F(HalfOpenGuardTest, AHandshakeThatOutlastsItsTimeIsDropped) {
    startHandshake();
    const auto start = Clock::now();
    EXPECT_EQ(guard_.sweep(*relay_, start), 0U);
    EXPECT_EQ(guard_.sweep(*relay_, start + 4s), 0U);
    // Five seconds exactly already count as too long, while four do not.
    EXPECT_EQ(guard_.sweep(*relay_, start + 5s), 1U);
    EXPECT_EQ(handshaking(), 0U);
    EXPECT_EQ(guard_.halfOpen(), 0U);
}

TEST_F(HalfOpenGuardTest, HandshakesBeyondTheShareDropTheOldestFirst) {
    startHandshake();
    const ENetPeer* older = nullptr;
    for (std::size_t i = 0; i < relay_->peerCount; ++i) {
        if (relay_->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
            older = &relay_->peers[i];
        }
    }
    ASSERT_NE(older, nullptr);
    const auto start = Clock::now();
    // This sweep shows the guard the older handshake before the newer one exists.
    EXPECT_EQ(guard_.sweep(*relay_, start), 0U);
    startHandshake();
    // One second is well inside the five allowed, so this drop comes from the share alone: two in
    // flight, one kept.
    EXPECT_EQ(guard_.sweep(*relay_, start + 1s), 1U);
    EXPECT_EQ(handshaking(), 1U);
    EXPECT_NE(older->state, ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) << "the newer one was dropped";
}

}  // namespace
