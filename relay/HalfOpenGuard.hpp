#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace relay {

/// Keeps connections that never finish ENet's handshake (spoofed connects among them) from
/// holding the peer slots: each is dropped after the handshake time, and when more than their
/// share of the slots are half-open the oldest go first, so honest players, whose handshake takes
/// one round trip, still find a slot during a flood.
class HalfOpenGuard {
public:
    using Clock = std::chrono::steady_clock;

    HalfOpenGuard(Clock::duration handshakeTime, double share)
        : handshakeTime_(handshakeTime), share_(share) {}

    /// Walks the host's slots, dropping what is due; returns how many were dropped.
    std::size_t sweep(ENetHost& host, Clock::time_point now);
    /// Connections still in their handshake at the last sweep.
    [[nodiscard]] std::size_t halfOpen() const { return halfOpen_; }

private:
    struct Slot {
        bool halfOpen = false;
        unsigned connectId = 0;
        Clock::time_point since;
    };

    Clock::duration handshakeTime_;
    double share_;
    std::vector<Slot> slots_;
    std::size_t halfOpen_ = 0;
};

}  // namespace relay
