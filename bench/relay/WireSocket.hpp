#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace relay_load {

/// A UDP socket on loopback that sends and receives in batches, one system call for up to
/// `kBatch` datagrams each way. Each datagram received carries the kernel's time of its arrival,
/// so a reader that wakes late still knows when it came.
class WireSocket {
public:
    static constexpr std::size_t kBatch = 64;
    static constexpr std::size_t kLargestDatagram = 1500;
    /// `arrived` is on CLOCK_REALTIME; zero when the kernel gave no time.
    using Each = std::function<void(const sockaddr_in& from, std::span<const std::uint8_t> datagram,
                                    const timespec& arrived)>;

    /// Binds 127.0.0.1 on a free port; `valid` tells whether that worked.
    WireSocket();
    ~WireSocket();
    WireSocket(const WireSocket&) = delete;
    WireSocket& operator=(const WireSocket&) = delete;

    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    [[nodiscard]] int fd() const { return fd_; }
    /// Copies a datagram into the batch, sending the batch first when it is full.
    void queue(const sockaddr_in& to, std::span<const std::uint8_t> datagram);
    /// Sends what the batch holds. What the kernel refuses is lost, as a failed send is, and
    /// counted.
    void flush();
    /// Hands `each` the datagrams waiting on the socket, one batch at a time until none are left
    /// or `most` were taken, so a flood cannot hold the caller; returns how many.
    std::size_t receive(const Each& each, std::size_t most);

    [[nodiscard]] std::uint64_t sendsRefused() const { return sendsRefused_; }

private:
    int fd_ = -1;
    std::array<std::array<std::uint8_t, kLargestDatagram>, kBatch> out_{};
    std::array<sockaddr_in, kBatch> outTo_{};
    std::array<std::size_t, kBatch> outLength_{};
    std::size_t held_ = 0;
    std::array<std::array<std::uint8_t, kLargestDatagram>, kBatch> in_{};
    std::array<sockaddr_in, kBatch> inFrom_{};
    static constexpr std::size_t kControlBytes = CMSG_SPACE(sizeof(timespec));
    std::array<std::array<char, kControlBytes>, kBatch> inControl_{};
    std::uint64_t sendsRefused_ = 0;
};

}  // namespace relay_load
