#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "bench/relay/WireReader.hpp"
#include "bench/relay/WireWriter.hpp"

namespace relay_load {

/// One client connection in ENet's wire protocol, without an ENet host: the handshake,
/// acknowledgements both ways, reliable commands resent until acknowledged and delivered in order,
/// unreliable ones numbered as ENet numbers them. Many connections share one socket: the relay
/// addresses each by the id it was given at `connect`.
class WireConnection {
public:
    enum class State { Closed, Connecting, Connected };
    /// Milliseconds on the caller's clock.
    using Millis = std::uint32_t;
    using Deliver = std::function<void(std::uint8_t channel, std::span<const std::uint8_t> data)>;
    using Out = std::function<void(std::span<const std::uint8_t> datagram)>;

    explicit WireConnection(std::uint8_t channelCount);

    /// Starts a new connection; the relay's datagrams for it carry `localId`.
    void connect(std::uint16_t localId, std::uint32_t connectId, Millis now);
    void sendReliable(std::uint8_t channel, std::span<const std::uint8_t> data, Millis now);
    void sendUnreliable(std::uint8_t channel, std::span<const std::uint8_t> data);
    /// Leaves without waiting; the next `flush` still sends the goodbye.
    void disconnectNow();
    /// Takes a datagram the relay sent to this connection's id; `deliver` gets its messages in
    /// the order ENet's client would hand them over.
    void receive(WireReader& datagram, Millis now, const Deliver& deliver);
    /// Queues again what the relay has not acknowledged in time; closes a connection whose
    /// handshake or reliable command stays unanswered too long, as ENet times a peer out.
    void resendDue(Millis now);
    /// Hands `out` every datagram queued since the last flush.
    void flush(Millis now, const Out& out);

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] bool hasQueued() const { return !outbox_.empty() || !ready_.empty(); }
    /// Reliable commands sent and not yet acknowledged.
    [[nodiscard]] std::size_t unacknowledged() const { return unacknowledged_.size(); }
    /// Commands this client does not read (fragments, unsequenced), counted and skipped.
    [[nodiscard]] std::size_t skipped() const { return skipped_; }

private:
    struct Unacknowledged {
        std::uint8_t channel = 0;
        std::uint16_t sequence = 0;
        std::vector<std::uint8_t> data;
        Millis firstSent = 0;
        Millis lastSent = 0;
    };

    void queueConnect();
    void queueReliable(const Unacknowledged& command);
    /// Ends the datagram being built when the next command might not fit one.
    void makeRoom();
    void onVerifyConnect(const WireCommand& command);
    void onAcknowledge(const WireCommand& command);
    void onReliable(const WireCommand& command, const Deliver& deliver);
    [[nodiscard]] std::uint16_t headerPeerId() const;

    std::uint8_t channelCount_;
    State state_ = State::Closed;
    std::uint16_t localId_ = 0;
    std::uint32_t connectId_ = 0;
    std::uint16_t relayPeerId_ = 0;
    std::uint8_t incomingSession_ = 0;
    std::uint8_t outgoingSession_ = 0;
    std::uint16_t systemSequence_ = 0;
    std::uint16_t connectSequence_ = 0;
    std::vector<std::uint16_t> outgoingReliable_;
    std::vector<std::uint16_t> outgoingUnreliable_;
    std::vector<std::uint16_t> incomingReliable_;
    /// Reliable messages that arrived ahead of one still missing, by channel and sequence.
    std::map<std::pair<std::uint8_t, std::uint16_t>, std::vector<std::uint8_t>> early_;
    std::vector<Unacknowledged> unacknowledged_;
    WireWriter outbox_;
    /// Datagrams finished because the next command would not have fitted.
    std::vector<std::vector<std::uint8_t>> ready_;
    Millis now_ = 0;
    std::size_t skipped_ = 0;
};

}  // namespace relay_load
