/*
 * Runs the load generator against real relays over loopback, with everything on the test's thread.
 * The relays start first, the cars are then seated, and each car streams numbered states that its
 * room partner should receive. Because no other thread services the relays, each wait has to keep
 * servicing them or nothing would move. One test uses a single relay, the other a front relay that
 * redirects cars to two hosting relays through a shared directory.
 */
#include "bench/relay/WireGenerator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "relay/LocalDirectory.hpp"
#include "relay/RelayServer.hpp"

namespace net = platform::netplay;
using namespace std::chrono_literals;

namespace {

// Two cars share a room, so six cars fill three rooms. With 20 rounds, 6 * 20 = 120 states should
// arrive.
constexpr std::size_t kCars = 6;
constexpr int kRounds = 20;

/// Relays in this process, serviced from the test's thread between the generator's rounds:
/// one alone, or a front that hands rooms to two relays hosting them.
class WireGeneratorTest : public ::testing::Test {
protected:
    // Starts `hosting` + 1 relays. With 0, the only relay hosts rooms itself; with 2, relay 0 is
    // the front and hosts none, while relays 1 and 2 do.
    void startRelays(std::size_t hosting) {
        for (std::size_t i = 0; i <= hosting; ++i) {
            relay::RelaySettings settings;
            settings.bindAddress = "127.0.0.1";
            // Port 0 lets the system pick a free port, which the tests read back through `port()`.
            settings.port = 0;
            settings.hostsRooms = hosting == 0 || i > 0;
            relays_.push_back(std::make_unique<relay::RelayServer>(settings, &directory_));
            ASSERT_TRUE(relays_.back()->start());
        }
    }
    void serviceRelays() {
        for (auto& relay : relays_) {
            relay->service(0);
        }
    }

    /// Every car sends `kRounds` states stamped car * 1000 + round; returns what each car got
    /// as (sender actor, stamp).
    std::vector<std::pair<std::int32_t, std::int32_t>> stream(relay_load::WireGenerator& cars) {
        std::vector<std::pair<std::int32_t, std::int32_t>> got;
        const auto record = [&](const net::StreamEvent& state, const timespec&) {
            // The stamp is the fourth value of a state. `std::get` throws if that value is not an
            // integer.
            got.emplace_back(state.sender, std::get<std::int32_t>(state.values[3]));
        };
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t car = 0; car < cars.cars(); ++car) {
                cars.sendState(car, static_cast<std::int32_t>(car * 1000) + round);
            }
            cars.flush();
            // Several passes per round, because a state has to go from the car to a relay and from
            // there to the partner, and both ends take turns on this thread.
            for (int pass = 0; pass < 5; ++pass) {
                serviceRelays();
                cars.pump(record);
            }
        }
        // States still on their way get up to one more second. The loop ends early once the full
        // number has arrived, and a loss leaves the list short for the caller to notice.
        const auto settle = std::chrono::steady_clock::now() + 1s;
        while (got.size() < kCars * kRounds && std::chrono::steady_clock::now() < settle) {
            serviceRelays();
            cars.pump(record);
        }
        return got;
    }

    /// Each car's states reach its partner, every one of them, from the partner's seat.
    static void expectPartnersGotEverything(
        const std::vector<std::pair<std::int32_t, std::int32_t>>& got) {
        // Sets drop duplicates while `got` does not. 120 entries together with 120 distinct stamps
        // mean that each state arrived exactly once.
        std::set<std::int32_t> stamps;
        std::set<std::int32_t> senders;
        for (const auto& [sender, stamp] : got) {
            stamps.insert(stamp);
            senders.insert(sender);
        }
        std::set<std::int32_t> expected;
        for (std::size_t car = 0; car < kCars; ++car) {
            for (int round = 0; round < kRounds; ++round) {
                // Rounds stay below 1000, so the cars' stamps cannot overlap: car 5 in round 19
                // gives 5019.
                expected.insert(static_cast<std::int32_t>(car * 1000) + round);
            }
        }
        EXPECT_EQ(got.size(), kCars * kRounds);
        EXPECT_EQ(stamps, expected);
        // Two seats per room: actors 1 and 2.
        EXPECT_EQ(senders, (std::set<std::int32_t>{1, 2}));
    }

    // Declared before the relays, which hold a pointer to it, so that it is destroyed after them.
    relay::LocalDirectory directory_;
    std::vector<std::unique_ptr<relay::RelayServer>> relays_;
};

TEST_F(WireGeneratorTest, CarsSeatAndStreamThroughOneRelay) {
    engine::Log::setEchoToStderr(false);
    startRelays(0);
    relay_load::WireGenerator cars(relays_[0]->port(), kCars, "wire");
    // The callback services the relays while the generator waits; without it no car would get an
    // answer before the deadline.
    ASSERT_EQ(cars.seatAll(std::chrono::steady_clock::now() + 10s, [this] { serviceRelays(); }),
              kCars);
    expectPartnersGotEverything(stream(cars));
    EXPECT_EQ(relays_[0]->counters().rooms, kCars / 2);
    EXPECT_EQ(relays_[0]->counters().peers, kCars);
    EXPECT_EQ(relays_[0]->counters().kicks, 0U);
    EXPECT_EQ(cars.dropped(), 0U);

    cars.leave();
    // Leaving takes effect only once the relay has processed it, so it is serviced until its last
    // peer is gone or 3 seconds have passed.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (relays_[0]->counters().peers > 0 && std::chrono::steady_clock::now() < deadline) {
        serviceRelays();
    }
    EXPECT_EQ(relays_[0]->counters().peers, 0U);
}

// Cars know only the front's port. The front must end with no rooms and at least one redirect.
TEST_F(WireGeneratorTest, CarsFollowTheFrontsHandOffAndStreamOnTheHostingRelays) {
    engine::Log::setEchoToStderr(false);
    startRelays(2);
    relay_load::WireGenerator cars(relays_[0]->port(), kCars, "wire");
    ASSERT_EQ(cars.seatAll(std::chrono::steady_clock::now() + 10s, [this] { serviceRelays(); }),
              kCars);
    expectPartnersGotEverything(stream(cars));
    EXPECT_EQ(relays_[0]->counters().rooms, 0U);
    // Only the sums are checked, since the split of the three rooms between the two hosting relays
    // is left open.
    EXPECT_EQ(relays_[1]->counters().rooms + relays_[2]->counters().rooms, kCars / 2);
    EXPECT_EQ(relays_[1]->counters().peers + relays_[2]->counters().peers, kCars);
    EXPECT_GT(relays_[0]->counters().redirects, 0U);
}

}  // namespace
