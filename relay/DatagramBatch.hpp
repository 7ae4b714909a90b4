#pragma once

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace relay {

/// What one thread's batch did on one socket.
struct DatagramCounts {
    std::uint64_t sent = 0;
    std::uint64_t sendCalls = 0;
    std::uint64_t received = 0;
    std::uint64_t receiveCalls = 0;
    /// Datagrams larger than ENet's receive buffer, dropped instead of failing the whole pass.
    std::uint64_t oversized = 0;
    /// Datagrams the kernel refused at a flush; lost as ENet loses a failed send.
    std::uint64_t sendFailures = 0;
};

/// Batched datagram I/O under ENet's own socket calls, for the sockets it is told about: ENet's
/// receives are served from one recvmmsg per batch and its sends gathered for one sendmmsg, so a
/// busy host makes a system call per few dozen datagrams instead of one per datagram. This program
/// defines ENet's `enet_socket_send`, `enet_socket_receive`, `enet_socket_wait` and
/// `enet_socket_destroy`, which ENet itself calls through the dynamic linker; every socket not
/// told about goes straight to ENet's own functions, so ENet clients keep its behaviour exactly.
/// Batches are per socket and per thread, as each thread services its own hosts.
class DatagramBatch {
public:
    /// Batches what this process sends and receives on `socket` until ENet destroys it.
    static void enable(ENetSocket socket);
    /// Sends what this thread holds on every batched socket. A host's sends leave only here, when
    /// a batch fills, or before the thread waits on the socket through ENet.
    static void flush();
    /// True when this thread holds datagrams received on `socket` that ENet has not taken yet:
    /// the socket may look empty to the kernel while ENet still has work.
    [[nodiscard]] static bool holdsReceived(ENetSocket socket);
    /// What this thread's batch did on `socket` so far.
    [[nodiscard]] static DatagramCounts counts(ENetSocket socket);

    /// The batch of this thread for `socket`, or null when the socket is not batched.
    [[nodiscard]] static DatagramBatch* of(ENetSocket socket);
    /// Sends what this thread holds for `socket` and stops batching it.
    static void forget(ENetSocket socket);

    DatagramBatch(ENetSocket socket, std::uint64_t registration);

    /// Takes a copy of the datagram (ENet reuses its buffers) and reports it sent.
    int send(const ENetAddress& address, const ENetBuffer* buffers, std::size_t bufferCount);
    /// The next datagram into `buffers`, 0 when none is waiting, -1 on a socket error.
    int receive(ENetAddress* address, ENetBuffer* buffers, std::size_t bufferCount);
    void flushSends();
    [[nodiscard]] bool holdsReceivedDatagrams() const { return nextReceived_ < receivedCount_; }
    [[nodiscard]] const DatagramCounts& datagramCounts() const { return counts_; }
    [[nodiscard]] std::uint64_t registration() const { return registration_; }

private:
    // A batch per system call: a few dozen keep the calls rare at thousands of datagrams a second
    // without holding much memory per socket.
    static constexpr std::size_t kBatch = 32;
    // ENet never sends a datagram longer than its largest MTU, and receives into a buffer that
    // size.
    static constexpr std::size_t kDatagramBytes = ENET_PROTOCOL_MAXIMUM_MTU;
    // Sends are copied one after another; the game's datagrams are a hundred bytes or so, so a
    // batch rarely fills this before it holds kBatch of them.
    static constexpr std::size_t kSendBytes = 8 * kDatagramBytes;

    /// Datagrams taken from the kernel, 0 when none wait, -1 on a socket error.
    [[nodiscard]] int refill();
    void dropOversized(const sockaddr_in& from, std::size_t bytes);

    ENetSocket socket_;
    std::uint64_t registration_;
    DatagramCounts counts_;

    std::vector<std::uint8_t> sendBytes_;
    std::size_t sendUsed_ = 0;
    std::array<sockaddr_in, kBatch> sendTo_{};
    std::array<iovec, kBatch> sendParts_{};
    std::array<mmsghdr, kBatch> sendHeaders_{};
    std::size_t sendCount_ = 0;

    std::vector<std::uint8_t> receiveBytes_;
    std::array<sockaddr_in, kBatch> receivedFrom_{};
    std::array<iovec, kBatch> receiveParts_{};
    std::array<mmsghdr, kBatch> receiveHeaders_{};
    std::size_t receivedCount_ = 0;
    std::size_t nextReceived_ = 0;
};

}  // namespace relay
