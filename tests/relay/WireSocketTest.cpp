#include "bench/relay/WireSocket.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::int64_t realtimeNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

sockaddr_in addressOf(const relay_load::WireSocket& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    return address;
}

std::int64_t nanosOf(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

/// The kernel turns arrival stamps on a moment after the first socket asks for them; until then
/// it stamps a datagram when it is read. Waits, with probes, until the stamps are real.
bool stampsAreLive(relay_load::WireSocket& sender, relay_load::WireSocket& receiver) {
    const auto to = addressOf(receiver);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint8_t probe[] = {0};
        sender.queue(to, probe);
        sender.flush();
        const std::int64_t sent = realtimeNs();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool live = false;
        receiver.receive([&](const sockaddr_in&, std::span<const std::uint8_t>,
                             const timespec& arrived) { live = nanosOf(arrived) <= sent; },
                         1000);
        if (live) {
            return true;
        }
    }
    return false;
}

TEST(WireSocket, BatchArrivesWholeInOrderWithTheKernelsArrivalTime) {
    relay_load::WireSocket sender;
    relay_load::WireSocket receiver;
    ASSERT_TRUE(sender.valid());
    ASSERT_TRUE(receiver.valid());
    ASSERT_TRUE(stampsAreLive(sender, receiver));
    const auto to = addressOf(receiver);
    const std::int64_t before = realtimeNs();
    // More than one batch, so the queue sends a full batch on its own.
    const std::size_t count = relay_load::WireSocket::kBatch + 6;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t datagram[] = {static_cast<std::uint8_t>(i), 0xAB};
        sender.queue(to, datagram);
    }
    sender.flush();
    const std::int64_t after = realtimeNs();
    // Read later than the datagrams came: the times must still be those of their arrival.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::uint8_t> firsts;
    std::vector<std::int64_t> arrivals;
    const auto senderAddress = addressOf(sender);
    receiver.receive(
        [&](const sockaddr_in& from, std::span<const std::uint8_t> datagram,
            const timespec& arrived) {
            EXPECT_EQ(from.sin_port, senderAddress.sin_port);
            ASSERT_EQ(datagram.size(), 2U);
            EXPECT_EQ(datagram[1], 0xAB);
            firsts.push_back(datagram[0]);
            arrivals.push_back(nanosOf(arrived));
        },
        1000);
    ASSERT_EQ(firsts.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(firsts[i], i);
        EXPECT_GE(arrivals[i], before) << i;
        EXPECT_LE(arrivals[i], after) << i;
    }
    EXPECT_EQ(sender.sendsRefused(), 0U);
}

}  // namespace
