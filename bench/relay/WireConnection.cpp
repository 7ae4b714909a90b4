/*
 * Plays the client side of ENet's protocol for one peer, working on raw datagrams. `connect` has
 * to come first, since it sizes the per-channel counters; until then the state is Closed and sends
 * return early. Outgoing commands collect in `outbox_`, `makeRoom` moves a full datagram to
 * `ready_`, and nothing leaves before `flush`. The connect command and reliable messages also stay
 * in `unacknowledged_`, which `receive` empties as answers come in and `resendDue` works through
 * again by age.
 */
#include "bench/relay/WireConnection.hpp"

#include <enet/enet.h>

#include <algorithm>

namespace relay_load {

namespace {

// ENet carries connect and disconnect on this channel number. In `unacknowledged_` it marks the
// connect command, which has no payload to resend and is rebuilt instead.
constexpr std::uint8_t kSystemChannel = 0xFF;
// ENet resends after about twice the round trip; on loopback that is far below this.
constexpr WireConnection::Millis kResendAfter = 500;
// ENet gives a peer up after 5 to 30 seconds without an acknowledgement.
constexpr WireConnection::Millis kGiveUpAfter = 10000;
// Below the MTU the relay accepts, with room for one more small command.
constexpr std::size_t kDatagramCommandBytes = 1200;
// Counted after the command header: a 2-byte peer id, two session bytes and eight 32-bit values
// come first, so 4 + 8 * 4 = 36.
constexpr std::size_t kVerifyConnectIdOffset = 36;

/// True when sequence `a` comes after `b`, 16-bit counters wrapping as ENet's do.
bool after(std::uint16_t a, std::uint16_t b) {
    // The cast brings the int difference back to 16 bits. For a = 2 and b = 65535 it gives 3, so
    // `a` is later; swapped, it gives 65533, which is not below 0x8000.
    return a != b && static_cast<std::uint16_t>(a - b) < 0x8000;
}

}  // namespace

WireConnection::WireConnection(std::uint8_t channelCount) : channelCount_(channelCount) {}

void WireConnection::connect(std::uint16_t localId, std::uint32_t connectId, Millis now) {
    now_ = now;
    state_ = State::Connecting;
    localId_ = localId;
    connectId_ = connectId;
    relayPeerId_ = ENET_PROTOCOL_MAXIMUM_PEER_ID;
    incomingSession_ = 0;
    outgoingSession_ = 0;
    outgoingReliable_.assign(channelCount_, 0);
    outgoingUnreliable_.assign(channelCount_, 0);
    incomingReliable_.assign(channelCount_, 0);
    early_.clear();
    unacknowledged_.clear();
    // Anything still queued is lost here, so a goodbye from `disconnectNow` must be flushed before
    // connecting again.
    outbox_.clear();
    ready_.clear();
    systemSequence_ = 1;
    connectSequence_ = systemSequence_;
    unacknowledged_.push_back({kSystemChannel, connectSequence_, {}, now, now});
    queueConnect();
}

void WireConnection::sendReliable(std::uint8_t channel, std::span<const std::uint8_t> data,
                                  Millis now) {
    if (state_ == State::Closed || channel >= channelCount_) {
        return;
    }
    // Each reliable message restarts the unreliable count: after reliable 3 the unreliable ones go
    // out as 3/1 and 3/2, after reliable 4 as 4/1.
    ++outgoingReliable_[channel];
    outgoingUnreliable_[channel] = 0;
    // The payload is copied because a resend can come long after the caller's buffer is gone. The
    // give-up time runs from here, even for a message that waits for the handshake.
    unacknowledged_.push_back(
        {channel, outgoingReliable_[channel], {data.begin(), data.end()}, now, now});
    // Before the handshake ends the command waits; the relay would not take it yet.
    if (state_ == State::Connected) {
        queueReliable(unacknowledged_.back());
    }
}

void WireConnection::sendUnreliable(std::uint8_t channel, std::span<const std::uint8_t> data) {
    // Unlike reliable messages, these are dropped rather than kept when the handshake has not
    // finished.
    if (state_ != State::Connected || channel >= channelCount_) {
        return;
    }
    makeRoom();
    outbox_.sendUnreliable(channel, outgoingReliable_[channel], ++outgoingUnreliable_[channel],
                           data);
}

void WireConnection::disconnectNow() {
    if (state_ == State::Connected) {
        makeRoom();
        // The connect command used system sequence 1, so the goodbye takes 2. It is not put in
        // `unacknowledged_` and is therefore sent once.
        outbox_.disconnectNow(++systemSequence_);
    }
    unacknowledged_.clear();
    early_.clear();
    state_ = State::Closed;
}

void WireConnection::receive(WireReader& datagram, Millis now, const Deliver& deliver) {
    now_ = now;
    // The session number is compared only once connected, because it is the handshake's answer
    // that sets it.
    if (!datagram.valid() || state_ == State::Closed ||
        (state_ == State::Connected && datagram.session() != incomingSession_)) {
        return;
    }
    while (const auto command = datagram.next()) {
        // A reliable command is acknowledged even when it is a repeat: the first
        // acknowledgement may have been lost.
        if (command->acknowledge && datagram.sentTime()) {
            makeRoom();
            outbox_.acknowledge(command->channel, command->sequence, *datagram.sentTime());
        }
        switch (command->type) {
            case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
                onVerifyConnect(*command);
                break;
            case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE:
                onAcknowledge(*command);
                break;
            // The rest of the datagram is ignored. An acknowledgement queued just above stays in
            // the outbox for the next `flush`.
            case ENET_PROTOCOL_COMMAND_DISCONNECT:
                unacknowledged_.clear();
                state_ = State::Closed;
                return;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                onReliable(*command, deliver);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                if (state_ == State::Connected && command->channel < channelCount_) {
                    deliver(command->channel, command->data);
                }
                break;
            case ENET_PROTOCOL_COMMAND_PING:
            case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT:
            case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE:
                break;
            default:
                ++skipped_;
                break;
        }
    }
}

void WireConnection::onVerifyConnect(const WireCommand& command) {
    // A different connect id means the answer belongs to an earlier attempt under the same local
    // id. A repeated answer is ignored too, as the state is no longer Connecting.
    if (state_ != State::Connecting || command.field32(kVerifyConnectIdOffset) != connectId_) {
        return;
    }
    relayPeerId_ = command.field16(0);
    incomingSession_ = command.fields[2];
    outgoingSession_ = command.fields[3];
    state_ = State::Connected;
    // This answer stands in for the acknowledgement of the connect command. Left in the list, that
    // command would be resent and would finally close a working connection.
    std::erase_if(unacknowledged_, [this](const Unacknowledged& u) {
        return u.channel == kSystemChannel && u.sequence == connectSequence_;
    });
    // What was sent while the handshake ran goes now.
    for (const auto& waiting : unacknowledged_) {
        queueReliable(waiting);
    }
}

// Sequences are counted per channel, so both must match. A repeated acknowledgement finds nothing
// to erase.
void WireConnection::onAcknowledge(const WireCommand& command) {
    const std::uint16_t acknowledged = command.field16(0);
    std::erase_if(unacknowledged_, [&](const Unacknowledged& u) {
        return u.channel == command.channel && u.sequence == acknowledged;
    });
}

void WireConnection::onReliable(const WireCommand& command, const Deliver& deliver) {
    if (state_ != State::Connected || command.channel >= channelCount_) {
        return;
    }
    std::uint16_t& delivered = incomingReliable_[command.channel];
    const auto expected = static_cast<std::uint16_t>(delivered + 1);
    // With 4 delivered, an arriving 6 is stored; when 5 arrives it is delivered and the loop below
    // then releases 6. A second copy of 6 leaves the stored one as it is.
    if (after(command.sequence, expected)) {
        early_.try_emplace({command.channel, command.sequence}, command.data.begin(),
                           command.data.end());
        return;
    }
    if (command.sequence != expected) {
        return;  // a repeat of one already delivered
    }
    deliver(command.channel, command.data);
    delivered = expected;
    for (auto it = early_.find({command.channel, static_cast<std::uint16_t>(delivered + 1)});
         it != early_.end();
         it = early_.find({command.channel, static_cast<std::uint16_t>(delivered + 1)})) {
        // Moved to a local so that the bytes outlive the erased entry while `deliver` reads them.
        const auto data = std::move(it->second);
        early_.erase(it);
        deliver(command.channel, data);
        ++delivered;
    }
}

void WireConnection::resendDue(Millis now) {
    now_ = now;
    for (auto& command : unacknowledged_) {
        // Unsigned subtraction stays right when the clock wraps, provided `now` is not earlier
        // than the send time. Clearing the list inside the loop is possible only because the
        // function returns at once.
        if (now - command.firstSent > kGiveUpAfter) {
            unacknowledged_.clear();
            state_ = State::Closed;
            return;
        }
    }
    for (auto& command : unacknowledged_) {
        if (now - command.lastSent < kResendAfter) {
            continue;
        }
        command.lastSent = now;
        // The repeat carries the same connect id and sequence, so an answer to either copy
        // completes the handshake.
        if (command.channel == kSystemChannel) {
            queueConnect();
        } else if (state_ == State::Connected) {
            queueReliable(command);
        }
    }
}

void WireConnection::flush(Millis now, const Out& out) {
    // These datagrams were finished before the one in the outbox, so they go first to keep the
    // sending order.
    for (const auto& datagram : ready_) {
        out(datagram);
    }
    ready_.clear();
    if (!outbox_.empty()) {
        // ENet's header has a 16-bit time field, so only the low half of the clock is sent.
        out(outbox_.finish(headerPeerId(), outgoingSession_, static_cast<std::uint16_t>(now)));
        outbox_.clear();
    }
}

void WireConnection::queueConnect() {
    makeRoom();
    outbox_.connect(localId_, channelCount_, connectId_, connectSequence_);
}

void WireConnection::queueReliable(const Unacknowledged& command) {
    makeRoom();
    outbox_.sendReliable(command.channel, command.sequence, command.data);
}

void WireConnection::makeRoom() {
    // Tests what is already queued, not the command to come: at 1190 bytes a 40-byte command still
    // goes in, and the next call then ends the datagram at 1230.
    if (outbox_.commandBytes() < kDatagramCommandBytes) {
        return;
    }
    const auto datagram =
        outbox_.finish(headerPeerId(), outgoingSession_, static_cast<std::uint16_t>(now_));
    ready_.emplace_back(datagram.begin(), datagram.end());
    outbox_.clear();
}

std::uint16_t WireConnection::headerPeerId() const {
    // Until the relay answers the handshake it has given this connection no id.
    return relayPeerId_;
}

}  // namespace relay_load
