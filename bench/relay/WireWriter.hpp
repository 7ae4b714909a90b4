#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace relay_load {

/// Builds one datagram of ENet's wire protocol for one peer: a header, then commands, each in
/// network byte order as ENet lays them out (no checksum, no compression, as the relay runs).
class WireWriter {
public:
    WireWriter();

    /// CONNECT on the system channel, as the first reliable command of a connection. The relay
    /// addresses its datagrams for this connection to `outgoingPeerId`.
    void connect(std::uint16_t outgoingPeerId, std::uint32_t channelCount, std::uint32_t connectId,
                 std::uint16_t sequence);
    /// ACKNOWLEDGE of the reliable command `sequence` on `channel`, echoing the sent time of the
    /// datagram that carried it.
    void acknowledge(std::uint8_t channel, std::uint16_t sequence, std::uint16_t sentTime);
    void sendReliable(std::uint8_t channel, std::uint16_t sequence,
                      std::span<const std::uint8_t> data);
    /// An unreliable command ordered after the channel's reliable command `reliableSequence`.
    void sendUnreliable(std::uint8_t channel, std::uint16_t reliableSequence,
                        std::uint16_t unreliableSequence, std::span<const std::uint8_t> data);
    /// DISCONNECT that asks for no acknowledgement, as a client leaving at once sends it.
    void disconnectNow(std::uint16_t sequence);

    [[nodiscard]] bool empty() const { return bytes_.size() == kHeaderRoom; }
    /// Bytes the commands take so far.
    [[nodiscard]] std::size_t commandBytes() const { return bytes_.size() - kHeaderRoom; }
    /// The datagram for the relay's peer `peerId` in `session`. The header carries `sentTime`
    /// only when a reliable command is inside, as ENet's own does. Valid until the next call.
    [[nodiscard]] std::span<const std::uint8_t> finish(std::uint16_t peerId, std::uint8_t session,
                                                       std::uint16_t sentTime);
    /// Starts the next datagram.
    void clear();

private:
    static constexpr std::size_t kHeaderRoom = 4;

    void commandHeader(std::uint8_t command, std::uint8_t channel, std::uint16_t sequence);
    void put8(std::uint8_t value);
    void put16(std::uint16_t value);
    void put32(std::uint32_t value);
    void putData(std::span<const std::uint8_t> data);

    std::vector<std::uint8_t> bytes_;
    bool reliable_ = false;
};

}  // namespace relay_load
