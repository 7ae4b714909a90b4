#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/netplay/protocol/Schema.hpp"

namespace relay {

inline constexpr double kDefaultByteBurst = 1024.0 * 1024.0;
// A player who publishes the largest avatar the client allows must not be disconnected for it.
static_assert(kDefaultByteBurst >=
              2.0 * static_cast<double>(platform::netplay::kMaxPlayerPropertiesMessageBytes));

/// How the relay listens and the limits it holds every peer to. Message sizes come from the wire
/// schema; these are the deployment's counts and rates.
struct RelaySettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 7777;
    std::size_t maxPeers = 4000;
    std::size_t maxRooms = 2000;
    /// The duel is one against one; rooms asking for more seats get this many.
    std::int32_t seatsPerRoom = 2;
    double messagesPerSecond = 100.0;
    double messageBurst = 200.0;
    double bytesPerSecond = 128.0 * 1024.0;
    /// Room for a few avatar changes in a row.
    double byteBurst = kDefaultByteBurst;
    /// Buffered remote calls and instantiations kept for late joiners, per sender and per room;
    /// a sender that would pass a cap is disconnected. A room's history is what a late joiner
    /// needs to catch up (the start call, each car), a handful of small events.
    std::size_t maxBufferedPerActor = 64;
    std::size_t maxBufferedBytesPerActor = 256 * 1024;
    std::size_t maxBufferedPerRoom = 128;
    std::size_t maxBufferedBytesPerRoom = 512 * 1024;
    /// Bytes the relay holds for one peer, queued or sent and not yet acknowledged. A peer that
    /// stops reading is disconnected once it passes this, instead of growing the relay's memory
    /// without bound; it must hold a late joiner's catch-up and a burst from the room.
    std::size_t maxQueuedBytesPerPeer = 4 * 1024 * 1024;
    /// Connections (those still in their handshake included) and rooms one IP address may hold.
    std::size_t maxPeersPerAddress = 16;
    std::size_t maxRoomsPerAddress = 8;
    /// A connection that has not finished ENet's handshake in this time is dropped. A round trip
    /// finishes it, but a client busy loading a scene may answer late; under a flood the share
    /// below drops the oldest first anyway.
    double handshakeSeconds = 5.0;
    /// The share of the peer slots that connections still in their handshake may hold.
    double halfOpenShare = 0.25;
    /// Position jumps faster than this, in metres per second, are counted and flagged.
    float maxCarSpeed = 150.0F;
    double statsIntervalSeconds = 10.0;
    /// False for a front: it pairs players and hands each over to a relay that hosts rooms, and
    /// hosts none itself.
    bool hostsRooms = true;
    /// The host name or address clients reach this relay at, as the directory tells them.
    std::string publicHost = "127.0.0.1";
    /// How long a stopping relay keeps serving the rooms in play before it closes them.
    double drainSeconds = 300.0;

    /// Empty when the settings are usable, else the first problem.
    [[nodiscard]] std::string validate() const;
    /// What a late joiner is sent at once (every seat's properties and the room's history) plus
    /// a full byte burst from another player: the least the outgoing queue cap must hold.
    [[nodiscard]] std::size_t leastQueuedBytesPerPeer() const;
};

}  // namespace relay
