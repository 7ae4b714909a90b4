/*
 * Assembles an ENet datagram in one growing buffer. The first four bytes are kept free for the
 * header, commands are appended behind them, and finish() fills in the header last, when it is
 * known whether a reliable command is inside. The result points into the buffer, and finish() does
 * not empty it, so the caller sends or copies the datagram first and then calls clear() before
 * building the next.
 */
#include "bench/relay/WireWriter.hpp"

#include <enet/enet.h>

namespace relay_load {

namespace {

// ENet's channel number for commands that concern the whole connection, such as connect and
// disconnect.
constexpr std::uint8_t kSystemChannel = 0xFF;

constexpr std::uint8_t withFlag(int command, int flag) {
    return static_cast<std::uint8_t>(command | flag);
}

}  // namespace

WireWriter::WireWriter() {
    clear();
}

void WireWriter::clear() {
    bytes_.assign(kHeaderRoom, 0);
    reliable_ = false;
}

void WireWriter::connect(std::uint16_t outgoingPeerId, std::uint32_t channelCount,
                         std::uint32_t connectId, std::uint16_t sequence) {
    commandHeader(withFlag(ENET_PROTOCOL_COMMAND_CONNECT, ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE),
                  kSystemChannel, sequence);
    // The order and widths from here on must match ENetProtocolConnect, which the receiver lays
    // over these bytes.
    put16(outgoingPeerId);
    put8(0xFF);  // no session seen before from this address: the relay picks both
    put8(0xFF);
    put32(ENET_HOST_DEFAULT_MTU);
    put32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
    put32(channelCount);
    put32(0);  // no bandwidth limits, as the game's client asks for none
    put32(0);
    put32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
    put32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
    put32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
    put32(connectId);
    put32(0);
    // Makes finish() write the sent time: ENet needs it to acknowledge a command and does not
    // process one that asks for acknowledgement without it.
    reliable_ = true;
}

void WireWriter::acknowledge(std::uint8_t channel, std::uint16_t sequence, std::uint16_t sentTime) {
    commandHeader(ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, channel, sequence);
    // The sequence appears in the header and again here; this second one names the command being
    // acknowledged.
    put16(sequence);
    put16(sentTime);
}

void WireWriter::sendReliable(std::uint8_t channel, std::uint16_t sequence,
                              std::span<const std::uint8_t> data) {
    commandHeader(
        withFlag(ENET_PROTOCOL_COMMAND_SEND_RELIABLE, ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE),
        channel, sequence);
    // The length field has 16 bits, so `data` must not exceed 65535 bytes.
    put16(static_cast<std::uint16_t>(data.size()));
    putData(data);
    reliable_ = true;
}

void WireWriter::sendUnreliable(std::uint8_t channel, std::uint16_t reliableSequence,
                                std::uint16_t unreliableSequence,
                                std::span<const std::uint8_t> data) {
    commandHeader(ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, channel, reliableSequence);
    put16(unreliableSequence);
    put16(static_cast<std::uint16_t>(data.size()));
    putData(data);
}

void WireWriter::disconnectNow(std::uint16_t sequence) {
    // `reliable_` stays as it was: a disconnect alone goes out with the short header.
    commandHeader(
        withFlag(ENET_PROTOCOL_COMMAND_DISCONNECT, ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED),
        kSystemChannel, sequence);
    put32(0);
}

// For peer 5 in session 1 the field is 0x1005. Without a reliable command the datagram starts at
// the third reserved byte with 0x10 0x05, right before the commands. With one, the flag makes it
// 0x9005 and the sent time fills bytes 2 and 3. `peerId` must fit in 12 bits and `session` in 2,
// or they spill into their neighbours.
std::span<const std::uint8_t> WireWriter::finish(std::uint16_t peerId, std::uint8_t session,
                                                 std::uint16_t sentTime) {
    std::uint16_t field =
        static_cast<std::uint16_t>(peerId | (session << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
    std::size_t start = 2;
    if (reliable_) {
        field |= ENET_PROTOCOL_HEADER_FLAG_SENT_TIME;
        start = 0;
        bytes_[2] = static_cast<std::uint8_t>(sentTime >> 8);
        bytes_[3] = static_cast<std::uint8_t>(sentTime);
    }
    bytes_[start] = static_cast<std::uint8_t>(field >> 8);
    bytes_[start + 1] = static_cast<std::uint8_t>(field);
    return std::span<const std::uint8_t>(bytes_).subspan(start);
}

void WireWriter::commandHeader(std::uint8_t command, std::uint8_t channel, std::uint16_t sequence) {
    put8(command);
    put8(channel);
    put16(sequence);
}

void WireWriter::put8(std::uint8_t value) {
    bytes_.push_back(value);
}

void WireWriter::put16(std::uint16_t value) {
    put8(static_cast<std::uint8_t>(value >> 8));
    put8(static_cast<std::uint8_t>(value));
}

void WireWriter::put32(std::uint32_t value) {
    put16(static_cast<std::uint16_t>(value >> 16));
    put16(static_cast<std::uint16_t>(value));
}

void WireWriter::putData(std::span<const std::uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

}  // namespace relay_load
