/*
 * Floods a relay running inside the test process and checks that it sheds the offenders while
 * honest players carry on. A test starts the relay, seats Alice and Bob, applies its load and then
 * looks at disconnects, log lines, counters and how much of the stream reached Bob. pumpUntil()
 * services the relay and the peers in peers_ and sends Alice's next update, so a test has to keep
 * pumping for traffic to flow. seatHonestPair() comes right after startRelay(), because Bob joins
 * a random room and has to find Alice's.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RawPeer.hpp"
#include "engine/core/Log.hpp"
#include "relay/RelayServer.hpp"
#include "support/PumpUntil.hpp"

namespace net = platform::netplay;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// Resident memory of this process (the relay runs in it), in KiB.
long residentKiB() {
    // The file lists labels and values; the number after VmRSS: is already in kB. Where there is
    // no such file or label the result is 0.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

/// Another machine on the loopback network: 127.0.a.b.
std::string machine(int a, int b) {
    // Both numbers have to stay within 0 to 255; machine(1, 4) gives 127.0.1.4.
    return "127.0." + std::to_string(a) + "." + std::to_string(b);
}

/// A relay under attack, with an honest pair in a duel that streams its car all along: a relay
/// on a loopback port and raw peers from many loopback addresses, all pumped from the test.
class RelayFloodTest : public ::testing::Test {
protected:
    void startRelay(relay::RelaySettings settings) {
        // Listens on every local address, and port 0 lets the system pick a free port, which peers
        // get from port().
        settings.bindAddress = "0.0.0.0";
        settings.port = 0;
        relay_ = std::make_unique<relay::RelayServer>(settings);
        ASSERT_TRUE(relay_->start());
        rssBefore_ = residentKiB();
    }

    /// Pumps until `done`, while Alice streams her car to Bob twenty times a second.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s) {
        return testing_support::pumpUntil(
            [this] {
                relay_->service(0);
                for (auto& peer : peers_) {
                    peer->service();
                }
                streamWhenDue();
            },
            done, timeout);
    }

    // The condition never holds, so the timeout is what ends the pumping and the false result is
    // expected.
    void pumpFor(std::chrono::milliseconds time) {
        (void)pumpUntil([] { return false; }, time);
    }

    RawPeer& greet(const std::string& from) {
        // peers_ holds pointers, so the returned reference outlives later growth of the vector.
        auto& peer = *peers_.emplace_back(std::make_unique<RawPeer>(relay_->port(), from.c_str()));
        EXPECT_TRUE(pumpUntil([&] { return peer.connected(); })) << from;
        peer.send(net::Hello{"rushline", "v1", "nick"});
        EXPECT_TRUE(pumpUntil([&] { return peer.last<net::Welcome>() != nullptr; })) << from;
        return peer;
    }

    /// Sends CreateRoom and waits for the answer.
    void createRoom(RawPeer& peer, const std::string& name) {
        peer.send(net::CreateRoom{name, 2, true, true, {}, {}});
        // last() searches the whole history, so an earlier answer would end this wait at once:
        // call it once per peer.
        EXPECT_TRUE(pumpUntil([&] {
            return peer.last<net::RoomJoined>() != nullptr ||
                   peer.last<net::CreateRoomFailed>() != nullptr;
        }));
    }

    /// Alice and Bob, each on a machine of their own, in a duel with Alice's car streaming.
    void seatHonestPair() {
        alice_ = &greet(machine(0, 2));
        // The only room so far, so the random join below has no other to land in.
        createRoom(*alice_, "duel");
        alice_->send(net::Instantiate{"Car", {1001}, {}, {}, {}});
        bob_ = &greet(machine(0, 3));
        bob_->send(net::JoinRandomRoom{{}});
        ASSERT_TRUE(pumpUntil([&] { return bob_->last<net::RoomJoined>() != nullptr; }));
        ASSERT_EQ(bob_->last<net::RoomJoined>()->roomName, "duel");
        ASSERT_TRUE(pumpUntil([&] { return streamsReceived() > 5; }));
    }

    void streamWhenDue() {
        if (alice_ == nullptr || Clock::now() < nextStream_) {
            return;
        }
        // Counted from now rather than from the last due time, so a slow stretch is not followed
        // by a burst.
        nextStream_ = Clock::now() + 50ms;
        // Braced initialisers run left to right, so the position uses the raised counter: the
        // first update is number 1 with third coordinate 1.
        alice_->send(net::StreamUpdate{1001, ++streamed_, {net::Vec3{0, 0, streamed_ * 1.0F}}});
    }

    [[nodiscard]] int streamsReceived() const {
        int count = 0;
        for (const auto& m : bob_->received()) {
            count += std::holds_alternative<net::StreamEvent>(m) ? 1 : 0;
        }
        return count;
    }

    /// The pair is still seated and Bob got nearly every update Alice sent.
    void expectThePairPlayedOn() {
        EXPECT_FALSE(alice_->disconnected());
        EXPECT_FALSE(bob_->disconnected());
        // The slack of a tenth covers updates sent before Bob was seated and unreliable ones lost
        // or still under way: of 60 sent, 54 are enough.
        EXPECT_GE(streamsReceived(), streamed_ * 9 / 10) << streamed_ << " sent";
    }

    /// A newcomer from yet another machine connects and opens a room.
    void expectANewcomerPlays(int machineNumber) {
        auto& newcomer = greet(machine(0, machineNumber));
        createRoom(newcomer, "newcomer-" + std::to_string(machineNumber));
        EXPECT_NE(newcomer.last<net::RoomJoined>(), nullptr);
    }

    [[nodiscard]] static std::size_t callsReceived(const RawPeer& peer) {
        return static_cast<std::size_t>(std::count_if(
            peer.received().begin(), peer.received().end(),
            [](const auto& m) { return std::holds_alternative<net::RemoteCallEvent>(m); }));
    }

    void reportMemory(const char* attack) {
        const long after = residentKiB();
        std::printf("%s: relay process RSS %ld KiB before, %ld KiB after (%+ld KiB)\n", attack,
                    rssBefore_, after, after - rssBefore_);
        // The peers live in this process too, so the 64 MiB bound covers their memory as well as
        // the relay's.
        EXPECT_LT(after - rssBefore_, 64 * 1024);
    }

    engine::LogCapture log_;
    std::unique_ptr<relay::RelayServer> relay_;
    std::vector<std::unique_ptr<RawPeer>> peers_;
    // Both point into peers_ and stay null until the pair is seated; streamWhenDue() sends nothing
    // before alice_ is set.
    RawPeer* alice_ = nullptr;
    RawPeer* bob_ = nullptr;
    std::int32_t streamed_ = 0;
    Clock::time_point nextStream_;
    long rssBefore_ = 0;
};

// Carries 3000 bytes of arguments. With 64 of them a sender holds about 192000 bytes, below the
// 262144 byte limit, so the event count is the limit that is met first.
net::RemoteCall bulkyBufferedCall() {
    return net::RemoteCall{
        1,
        "Chat",
        0,
        true,
        {net::Bytes(1000, 0x42), net::Bytes(1000, 0x43), net::Bytes(1000, 0x44)}};
}

// Calls buffered for late joiners are capped per sender: a sender alone in its room, within every
// rate limit, is disconnected once it would pass the cap, and its room goes with it.
TEST_F(RelayFloodTest, BufferedCallsBeyondTheCapDisconnectTheirSender) {
    startRelay({});
    seatHonestPair();
    std::vector<RawPeer*> flooders;
    for (int i = 1; i <= 4; ++i) {
        auto& flooder = greet(machine(1, i));
        createRoom(flooder, "flood-" + std::to_string(i));
        flooders.push_back(&flooder);
    }
    const std::size_t cap = relay::RelaySettings{}.maxBufferedPerActor;
    for (std::size_t call = 0; call < cap; ++call) {
        for (auto* flooder : flooders) {
            flooder->send(bulkyBufferedCall());
        }
        // Spreads the calls out so that the rate limits do not trip before the buffer cap.
        pumpFor(2ms);
    }
    pumpFor(200ms);
    for (auto* flooder : flooders) {
        EXPECT_FALSE(flooder->disconnected()) << "within the cap";
    }

    // What was kept reaches a late joiner whole.
    auto& late = greet(machine(1, 100));
    late.send(net::JoinRoom{"flood-1", {}});
    ASSERT_TRUE(pumpUntil([&] {
        std::size_t calls = 0;
        for (const auto& m : late.received()) {
            calls += std::holds_alternative<net::RemoteCallEvent>(m) ? 1 : 0;
        }
        return calls == cap;
    }));

    for (auto* flooder : flooders) {
        flooder->send(bulkyBufferedCall());
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(flooders.begin(), flooders.end(),
                           [](const RawPeer* f) { return f->disconnected(); });
    }));
    EXPECT_TRUE(
        log_.containsPart("buffered calls above the limit of 64 events or 262144 bytes "
                          "per player"));
    expectANewcomerPlays(9);
    expectThePairPlayedOn();
    reportMemory("buffered-call flood");
}

TEST_F(RelayFloodTest, BufferedCallsAreCappedPerRoomToo) {
    relay::RelaySettings settings;
    settings.maxBufferedPerRoom = 10;
    startRelay(settings);
    seatHonestPair();
    auto& host = greet(machine(1, 1));
    createRoom(host, "crowded");
    auto& guest = greet(machine(1, 2));
    guest.send(net::JoinRoom{"crowded", {}});
    ASSERT_TRUE(pumpUntil([&] { return guest.last<net::RoomJoined>() != nullptr; }));
    for (int i = 0; i < 6; ++i) {
        host.send(bulkyBufferedCall());
    }
    for (int i = 0; i < 4; ++i) {
        guest.send(bulkyBufferedCall());
    }
    pumpFor(200ms);
    EXPECT_FALSE(guest.disconnected()) << "ten calls fit the room";
    // The eleventh call in the room, though only the guest's fifth: whoever sends the one that
    // does not fit is dropped, not the host who buffered more.
    guest.send(bulkyBufferedCall());
    ASSERT_TRUE(pumpUntil([&] { return guest.disconnected(); }));
    EXPECT_TRUE(log_.containsPart("buffered calls above the limit of 10 events"));
    EXPECT_TRUE(log_.containsPart("per room"));
    EXPECT_FALSE(host.disconnected());
    expectThePairPlayedOn();
}

// A player whose client hangs stops acknowledging; what the relay holds for it is capped, and the
// player who keeps reading the same flood stays.
TEST_F(RelayFloodTest, APeerThatStopsReadingIsDisconnectedOnceItsQueuePassesTheCap) {
    relay::RelaySettings settings;
    settings.maxBufferedBytesPerRoom = 16 * 1024;
    // The loop below sends four calls of 3000 bytes per pump of a millisecond, so at most about
    // 4000 messages and 12 MB a second, which these limits let through.
    settings.messagesPerSecond = 10000;
    settings.messageBurst = 10000;
    settings.bytesPerSecond = 64.0 * 1024 * 1024;
    settings.maxQueuedBytesPerPeer = settings.leastQueuedBytesPerPeer();
    startRelay(settings);
    seatHonestPair();
    const auto seatPair = [&](int machineNumber, const std::string& room) {
        auto& sender = greet(machine(1, machineNumber));
        createRoom(sender, room);
        auto& receiver = greet(machine(1, machineNumber + 1));
        receiver.send(net::JoinRoom{room, {}});
        EXPECT_TRUE(pumpUntil([&] { return receiver.last<net::RoomJoined>() != nullptr; }));
        return std::pair<RawPeer*, RawPeer*>{&sender, &receiver};
    };
    const auto [toHung, hung] = seatPair(1, "hung");
    const auto [toReader, reader] = seatPair(3, "reading");
    hung->stopReading();

    // Three times the cap, a few calls a millisecond, well within the senders' rates.
    net::RemoteCall call = bulkyBufferedCall();
    // Kept for late joiners, the calls would run into the buffer caps and drop the senders first.
    call.buffered = false;
    // A cap of 300000 bytes would give 300 calls; the loop sends in fours, so it may go up to
    // three past the number.
    const std::size_t calls = 3 * settings.maxQueuedBytesPerPeer / 3000;
    for (std::size_t i = 0; i < calls && !toHung->disconnected(); i += 4) {
        for (int k = 0; k < 4; ++k) {
            toHung->send(call);
            toReader->send(call);
        }
        pumpFor(1ms);
    }
    // The hung peer no longer services its host and cannot notice its own disconnect, so the other
    // player in its room tells.
    ASSERT_TRUE(pumpUntil([&] { return toHung->last<net::PlayerLeft>() != nullptr; }));
    EXPECT_TRUE(log_.containsPart("outgoing queue above " +
                                  std::to_string(settings.maxQueuedBytesPerPeer) +
                                  " bytes (the peer stopped reading)"));
    EXPECT_EQ(relay_->counters().kicks, 1U);
    EXPECT_FALSE(toHung->disconnected()) << "the sender to a hung player plays on";
    pumpFor(500ms);
    EXPECT_FALSE(reader->disconnected());
    EXPECT_FALSE(toReader->disconnected());
    EXPECT_GE(callsReceived(*reader), calls * 9 / 10);
    expectThePairPlayedOn();
}

// One machine opening connection after connection gets only its share of the slots and rooms.
TEST_F(RelayFloodTest, OneAddressHoldsOnlyItsShareOfPeersAndRooms) {
    relay::RelaySettings settings;
    settings.maxPeersPerAddress = 4;
    settings.maxRoomsPerAddress = 2;
    startRelay(settings);
    seatHonestPair();
    std::vector<RawPeer*> flood;
    for (int i = 0; i < 12; ++i) {
        // Made without greet(), which would wait in vain for those the relay turns away.
        flood.push_back(
            peers_.emplace_back(std::make_unique<RawPeer>(relay_->port(), "127.0.1.50")).get());
    }
    pumpFor(500ms);
    std::vector<RawPeer*> admitted;
    for (auto* peer : flood) {
        if (peer->connected()) {
            admitted.push_back(peer);
        }
    }
    ASSERT_EQ(admitted.size(), 4U);

    int opened = 0;
    for (std::size_t i = 0; i < admitted.size(); ++i) {
        admitted[i]->send(net::Hello{"rushline", "v1", "flood"});
        ASSERT_TRUE(pumpUntil([&] { return admitted[i]->last<net::Welcome>() != nullptr; }));
        // Each answer arrives before the next request, so the first two get the rooms and the last
        // is refused.
        createRoom(*admitted[i], "flood-" + std::to_string(i));
        opened += admitted[i]->last<net::RoomJoined>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(admitted.back()->last<net::CreateRoomFailed>()->reason,
              "room limit for this address reached");
    expectANewcomerPlays(9);
    expectThePairPlayedOn();
    reportMemory("per-address flood");
}

/// A connect that never answers the relay's handshake, as from a spoofed address.
class SilentConnect {
public:
    SilentConnect(std::uint16_t relayPort, const std::string& from) {
        ENetAddress local{};
        enet_address_set_host_ip(&local, from.c_str());
        host_ = enet_host_create(&local, 1, net::kChannelCount, 0, 0);
        ENetAddress relay{};
        enet_address_set_host_ip(&relay, "127.0.0.1");
        relay.port = relayPort;
        enet_host_connect(host_, &relay, net::kChannelCount, 0);
        // Sends the connect out; the host is not serviced afterwards, so the relay's answer stays
        // unread and the connect half-open.
        enet_host_flush(host_);
    }
    ~SilentConnect() { enet_host_destroy(host_); }
    SilentConnect(const SilentConnect&) = delete;
    SilentConnect& operator=(const SilentConnect&) = delete;

private:
    ENetHost* host_ = nullptr;
};

// About a thousand spoofed connects a second: honest newcomers still find a slot within a second.
TEST_F(RelayFloodTest, HalfOpenConnectsCannotLockNewPlayersOut) {
    relay::RelaySettings settings;
    // At about a thousand connects a second, 64 slots would fill in some 64 ms if half-open ones
    // were kept.
    settings.maxPeers = 64;
    settings.handshakeSeconds = 1.0;
    startRelay(settings);
    seatHonestPair();

    std::deque<std::unique_ptr<SilentConnect>> spoofed;
    int sent = 0;
    std::vector<std::unique_ptr<RawPeer>> newcomers;
    std::vector<Clock::time_point> arrived;
    std::vector<Clock::duration> waits;
    const auto end = Clock::now() + 3s;
    auto nextNewcomer = Clock::now() + 300ms;
    while (Clock::now() < end) {
        for (int i = 0; i < 10; ++i, ++sent) {
            spoofed.push_back(std::make_unique<SilentConnect>(
                relay_->port(), machine(2 + sent / 250 % 200, 1 + sent % 250)));
        }
        // Each one holds a socket. Ten go out per pump of 10 ms, so those closed here are at least
        // about 1.5 s old, past the handshake time of 1 s.
        while (spoofed.size() > 1500) {
            spoofed.pop_front();
        }
        if (Clock::now() >= nextNewcomer) {
            // Stepping from the planned time keeps the schedule: 300 ms to 2700 ms makes nine
            // newcomers.
            nextNewcomer += 300ms;
            newcomers.push_back(std::make_unique<RawPeer>(
                relay_->port(), machine(0, 10 + static_cast<int>(newcomers.size())).c_str()));
            arrived.push_back(Clock::now());
            // Marks a newcomer still waiting; if it never connects, this value fails the
            // comparison below.
            waits.push_back(Clock::duration::max());
        }
        pumpFor(10ms);
        for (std::size_t i = 0; i < newcomers.size(); ++i) {
            // These are not in peers_, so the pump leaves them out.
            newcomers[i]->service();
            if (newcomers[i]->connected() && waits[i] == Clock::duration::max()) {
                waits[i] = Clock::now() - arrived[i];
            }
        }
    }
    std::printf("%d spoofed connects in 3 s; %llu dropped half-open\n", sent,
                static_cast<unsigned long long>(relay_->counters().halfOpenDropped));
    ASSERT_GE(newcomers.size(), 8U);
    // The last is left out, as it may have arrived only about 300 ms before the end.
    for (std::size_t i = 0; i + 1 < newcomers.size(); ++i) {
        EXPECT_LT(waits[i], Clock::duration(1s)) << "newcomer " << i << " never got a slot";
    }
    // Without drops the slots would not have been under pressure and the waits would prove little.
    EXPECT_GT(relay_->counters().halfOpenDropped, 0U);
    expectThePairPlayedOn();
    reportMemory("half-open flood");
}

}  // namespace
