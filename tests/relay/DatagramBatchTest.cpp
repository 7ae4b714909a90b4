#include "relay/DatagramBatch.hpp"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.hpp"

namespace {

/// A plain UDP socket on the loopback network, outside ENet and never batched.
class PlainSocket {
public:
    PlainSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~PlainSocket() { close(fd_); }
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    [[nodiscard]] ENetAddress address() const { return {htonl(INADDR_LOOPBACK), port_}; }

    void sendTo(std::uint16_t port, const std::vector<std::uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ASSERT_EQ(
            sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
    }

    /// The first four bytes of every datagram waiting, as numbers, in arrival order.
    [[nodiscard]] std::vector<std::uint32_t> drain() const {
        std::vector<std::uint32_t> numbers;
        std::uint8_t datagram[64];
        while (recv(fd_, datagram, sizeof datagram, 0) >= 4) {
            std::uint32_t number = 0;
            std::memcpy(&number, datagram, sizeof number);
            numbers.push_back(number);
        }
        return numbers;
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

/// An ENet socket on the loopback network, as a host makes one, with batching on.
class BatchedSocket {
public:
    BatchedSocket() : socket_(enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        (void)enet_socket_bind(socket_, &address);
        (void)enet_socket_set_option(socket_, ENET_SOCKOPT_NONBLOCK, 1);
        (void)enet_socket_get_address(socket_, &address);
        port_ = address.port;
        relay::DatagramBatch::enable(socket_);
    }
    ~BatchedSocket() { enet_socket_destroy(socket_); }
    BatchedSocket(const BatchedSocket&) = delete;
    BatchedSocket& operator=(const BatchedSocket&) = delete;

    [[nodiscard]] ENetSocket socket() const { return socket_; }
    [[nodiscard]] std::uint16_t port() const { return port_; }

    /// Waits until a datagram is readable in the kernel, so a test never races the loopback.
    void awaitArrival() const {
        pollfd readable{socket_, POLLIN, 0};
        ASSERT_EQ(poll(&readable, 1, 1000), 1);
    }

    /// What ENet's next receive on the socket hands over: its first four bytes as a number (or
    /// -1 when nothing waits) and the sender's port.
    [[nodiscard]] std::pair<std::int64_t, std::uint16_t> receive(std::size_t room = 4096) const {
        std::vector<std::uint8_t> data(room);
        ENetBuffer buffer{data.data(), data.size()};
        ENetAddress from{};
        const int length = enet_socket_receive(socket_, &from, &buffer, 1);
        if (length < 4) {
            return {-1, 0};
        }
        std::uint32_t number = 0;
        std::memcpy(&number, data.data(), sizeof number);
        return {number, from.port};
    }

private:
    ENetSocket socket_;
    std::uint16_t port_ = 0;
};

std::vector<std::uint8_t> datagramOf(std::uint32_t number, std::size_t length = 4) {
    std::vector<std::uint8_t> bytes(length, 0);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// ENet hands a send over in parts (a header, then commands) from buffers it reuses at once: each
// datagram is copied whole, kept in order, and a batch leaves when it fills or on a flush.
TEST(DatagramBatch, SendsLeaveInFullBatchesInOrderAndTheRestOnAFlush) {
    BatchedSocket batched;
    PlainSocket far;
    const ENetAddress to = far.address();
    std::uint8_t header[2];
    std::uint8_t body[2];
    for (std::uint32_t i = 0; i < 200; ++i) {
        std::memcpy(header, &i, 2);
        std::memcpy(body, reinterpret_cast<const std::uint8_t*>(&i) + 2, 2);
        const ENetBuffer parts[] = {{header, sizeof header}, {body, sizeof body}};
        ASSERT_EQ(enet_socket_send(batched.socket(), &to, parts, 2), 4);
    }
    // 200 datagrams: six full batches of 32 have left, 8 wait for the flush.
    std::vector<std::uint32_t> expected(192);
    for (std::uint32_t i = 0; i < 192; ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(far.drain(), expected);
    relay::DatagramBatch::flush();
    EXPECT_EQ(far.drain(), (std::vector<std::uint32_t>{192, 193, 194, 195, 196, 197, 198, 199}));
    const auto counts = relay::DatagramBatch::counts(batched.socket());
    EXPECT_EQ(counts.sent, 200U);
    EXPECT_EQ(counts.sendCalls, 7U);
    EXPECT_EQ(counts.sendFailures, 0U);
}

// A thread about to sleep in ENet's wait first sends what it holds, and is not put to sleep while
// it holds datagrams that the kernel has already handed over.
TEST(DatagramBatch, WaitingSendsWhatIsHeldAndWakesAtOnceForWhatIsHeld) {
    BatchedSocket batched;
    PlainSocket far;
    const ENetAddress to = far.address();
    auto datagram = datagramOf(7);
    const ENetBuffer part{datagram.data(), datagram.size()};
    ASSERT_EQ(enet_socket_send(batched.socket(), &to, &part, 1), 4);
    EXPECT_TRUE(far.drain().empty());

    for (std::uint32_t i = 0; i < 3; ++i) {
        far.sendTo(batched.port(), datagramOf(i));
    }
    batched.awaitArrival();
    EXPECT_EQ(batched.receive().first, 0);
    ASSERT_EQ(relay::DatagramBatch::counts(batched.socket()).received, 3U)
        << "the loopback network delivers a datagram before its send returns";
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    ASSERT_EQ(enet_socket_wait(batched.socket(), &condition, 2000), 0);
    EXPECT_EQ(condition, static_cast<enet_uint32>(ENET_SOCKET_WAIT_RECEIVE));
    EXPECT_EQ(far.drain(), std::vector<std::uint32_t>{7});
    EXPECT_TRUE(relay::DatagramBatch::holdsReceived(batched.socket()));
    EXPECT_EQ(batched.receive().first, 1);
    EXPECT_EQ(batched.receive().first, 2);
    EXPECT_FALSE(relay::DatagramBatch::holdsReceived(batched.socket()));
}

// ENet takes one datagram a call; the batch takes every waiting one in one system call and hands
// them over in order, with the sender's address, and 0 once none is left.
TEST(DatagramBatch, ReceivesHandOverOneDatagramACallInOrderFromOneSystemCall) {
    BatchedSocket batched;
    PlainSocket far;
    for (std::uint32_t i = 0; i < 10; ++i) {
        far.sendTo(batched.port(), datagramOf(100 + i));
    }
    batched.awaitArrival();
    for (std::uint32_t i = 0; i < 10; ++i) {
        const auto [number, port] = batched.receive();
        EXPECT_EQ(number, 100 + i);
        EXPECT_EQ(port, far.address().port);
    }
    EXPECT_EQ(batched.receive().first, -1);
    const auto counts = relay::DatagramBatch::counts(batched.socket());
    EXPECT_EQ(counts.received, 10U);
    EXPECT_EQ(counts.receiveCalls, 2U) << "one call for the ten, one that found none";
}

struct OversizedCase {
    const char* name;
    std::size_t datagramBytes;
    std::size_t enetRoom;
};

// ENet fails a whole service call on a datagram larger than its buffer; the batch drops that one
// datagram with a log line and a count, and the next one still arrives.
TEST(DatagramBatch, ADatagramLargerThanENetTakesIsDroppedAndCounted) {
    const OversizedCase cases[] = {
        {"larger than any ENet datagram", 5000, 4096},
        {"larger than the buffer ENet offers", 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        BatchedSocket batched;
        PlainSocket far;
        far.sendTo(batched.port(), datagramOf(1, c.datagramBytes));
        far.sendTo(batched.port(), datagramOf(2, 50));
        batched.awaitArrival();
        EXPECT_EQ(batched.receive(c.enetRoom).first, 2);
        EXPECT_EQ(relay::DatagramBatch::counts(batched.socket()).oversized, 1U);
        EXPECT_TRUE(log.containsPart("larger than ENet takes"));
    }
}

// Sockets not told about, and a new socket that reuses a destroyed one's descriptor, keep ENet's
// own calls: a send leaves at once.
TEST(DatagramBatch, OtherSocketsKeepENetsOwnCalls) {
    PlainSocket far;
    const ENetAddress to = far.address();
    ENetSocket reused = ENET_SOCKET_NULL;
    {
        BatchedSocket batched;
        reused = batched.socket();
    }
    const ENetSocket plain = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_EQ(plain, reused) << "the lowest free descriptor is given again";
    auto datagram = datagramOf(42);
    const ENetBuffer part{datagram.data(), datagram.size()};
    ASSERT_EQ(enet_socket_send(plain, &to, &part, 1), 4);
    EXPECT_EQ(far.drain(), std::vector<std::uint32_t>{42});
    EXPECT_EQ(relay::DatagramBatch::counts(plain).sent, 0U);
    enet_socket_destroy(plain);
}

}  // namespace
