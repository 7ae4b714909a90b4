/*
 * Each sweep compares ENet's peer slots with the start times remembered from earlier sweeps,
 * resets handshakes that ran out of time, then resets the oldest of the rest while they exceed
 * their share.
 */
#include "relay/HalfOpenGuard.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <utility>

namespace relay {

std::size_t HalfOpenGuard::sweep(ENetHost& host, Clock::time_point now) {
    slots_.resize(host.peerCount);
    std::vector<std::pair<Clock::time_point, std::size_t>> waiting;
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        Slot& slot = slots_[i];
        if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
            slot.halfOpen = false;
            continue;
        }
        // The same slot may hold a new handshake since the last sweep.
        if (!slot.halfOpen || slot.connectId != peer.connectID) {
            // Age counts from the sweep that first saw this connectID, so a drop can come late by
            // up to the gap between sweeps.
            slot = {true, peer.connectID, now};
        }
        if (now - slot.since >= handshakeTime_) {
            enet_peer_reset(&peer);
            slot.halfOpen = false;
            ++dropped;
            continue;
        }
        waiting.emplace_back(slot.since, i);
    }
    // However few the slots, one handshake may always be in flight, or nobody could connect.
    const auto allowed = std::max<std::size_t>(
        1, static_cast<std::size_t>(share_ * static_cast<double>(host.peerCount)));
    if (waiting.size() > allowed) {
        const auto excess = static_cast<std::ptrdiff_t>(waiting.size() - allowed);
        // With 20 waiting and 16 allowed, excess is 4: the four earliest move to the front without
        // a full sort, equal times ordered by slot index. As allowed is at least 1, excess stays
        // below the size.
        std::nth_element(waiting.begin(), waiting.begin() + excess, waiting.end());
        for (auto it = waiting.begin(); it != waiting.begin() + excess; ++it) {
            enet_peer_reset(&host.peers[it->second]);
            slots_[it->second].halfOpen = false;
            ++dropped;
        }
        waiting.erase(waiting.begin(), waiting.begin() + excess);
    }
    halfOpen_ = waiting.size();
    return dropped;
}

}  // namespace relay
