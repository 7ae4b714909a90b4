/*
 * Checks a relay's settings and works out the smallest outgoing queue cap the other settings call
 * for. The checks stop at the first failure, so a caller sees one problem at a time. The queue
 * check follows those on seats, byte burst and buffers because its bound is computed from them,
 * and a bad value there should be reported as itself.
 */
#include "relay/RelaySettings.hpp"

#include <enet/enet.h>

#include <algorithm>

namespace relay {

std::string RelaySettings::validate() const {
    if (bindAddress.empty()) {
        return "bind address is empty";
    }
    if (maxPeers == 0 || maxPeers > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        return "peer count must be 1.." + std::to_string(ENET_PROTOCOL_MAXIMUM_PEER_ID);
    }
    if (maxRooms == 0) {
        return "room count must be at least 1";
    }
    if (seatsPerRoom < 1) {
        return "seats per room must be at least 1";
    }
    if (messagesPerSecond <= 0.0 || messageBurst < 1.0 || bytesPerSecond <= 0.0 ||
        byteBurst < 1.0) {
        return "rates and bursts must be positive";
    }
    if (maxBufferedPerActor == 0 || maxBufferedBytesPerActor == 0 || maxBufferedPerRoom == 0 ||
        maxBufferedBytesPerRoom == 0) {
        return "buffered call limits must be positive";
    }
    if (maxQueuedBytesPerPeer < leastQueuedBytesPerPeer()) {
        return "outgoing queue cap must be at least " + std::to_string(leastQueuedBytesPerPeer()) +
               " bytes (a late joiner's catch-up and a byte burst)";
    }
    if (maxPeersPerAddress == 0 || maxRoomsPerAddress == 0) {
        return "per-address limits must be positive";
    }
    if (handshakeSeconds <= 0.0 || halfOpenShare <= 0.0 || halfOpenShare > 1.0) {
        return "handshake time must be positive and the half-open share within (0, 1]";
    }
    if (maxCarSpeed <= 0.0F) {
        return "maximum car speed must be positive";
    }
    if (statsIntervalSeconds <= 0.0) {
        return "stats interval must be positive";
    }
    // Relays are listed as "host:port", so a colon here, from an IPv6 literal or a port already
    // attached, would spoil that form.
    if (publicHost.empty() || publicHost.find(':') != std::string::npos) {
        return "public host must be a host name or IPv4 address";
    }
    if (drainSeconds < 0.0) {
        return "drain time must not be negative";
    }
    return {};
}

std::size_t RelaySettings::leastQueuedBytesPerPeer() const {
    // Callable before validate, so a negative count is raised to 1; cast as it stands it would
    // become a huge unsigned number.
    const auto seats = static_cast<std::size_t>(std::max(seatsPerRoom, 1));
    // With the defaults the last two terms give 524288 + 1048576 = 1572864 bytes.
    return seats * platform::netplay::kMaxPlayerPropertiesMessageBytes +
           platform::netplay::kMaxMessageBytes + maxBufferedBytesPerRoom +
           static_cast<std::size_t>(byteBurst);
}

}  // namespace relay
