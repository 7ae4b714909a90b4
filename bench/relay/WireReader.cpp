/*
 * Parses one received ENet datagram in place, copying none of its bytes. The constructor decodes
 * the header and keeps what follows as `rest_`; next() then cuts one command at a time off the
 * front of `rest_`. The `fields` and `data` of a command point into the caller's buffer, so that
 * buffer must stay alive and unchanged while they are used. Lengths are compared with what is left
 * before bytes are read, because the read helpers check no bounds themselves.
 */
#include "bench/relay/WireReader.hpp"

#include <enet/enet.h>

#include <array>

namespace relay_load {

namespace {

// The size of each command before its data, header included, by command number.
constexpr std::array<std::size_t, ENET_PROTOCOL_COMMAND_COUNT> kCommandSizes = {
    0,
    sizeof(ENetProtocolAcknowledge),
    sizeof(ENetProtocolConnect),
    sizeof(ENetProtocolVerifyConnect),
    sizeof(ENetProtocolDisconnect),
    sizeof(ENetProtocolPing),
    sizeof(ENetProtocolSendReliable),
    sizeof(ENetProtocolSendUnreliable),
    sizeof(ENetProtocolSendFragment),
    sizeof(ENetProtocolSendUnsequenced),
    sizeof(ENetProtocolBandwidthLimit),
    sizeof(ENetProtocolThrottleConfigure),
    sizeof(ENetProtocolSendFragment),
};
// Four bytes: the type with its flags, the channel, and a 16-bit sequence number.
constexpr std::size_t kCommandHeaderBytes = sizeof(ENetProtocolCommandHeader);

// Network byte order, so the bytes 0x01 0x2C read as 300. The caller must have made sure that
// offset + 1 is inside the span.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

/// Where a send command keeps its data length, counted from the end of its header.
std::optional<std::size_t> dataLengthOffset(std::uint8_t type) {
    // A reliable send starts its fields with the length; the other sends put a 16-bit number of
    // their own before it.
    switch (type) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            return 0;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return 2;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::uint16_t WireCommand::field16(std::size_t offset) const {
    return read16(fields, offset);
}

std::uint32_t WireCommand::field32(std::size_t offset) const {
    return (static_cast<std::uint32_t>(field16(offset)) << 16) | field16(offset + 2);
}

WireReader::WireReader(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < 2) {
        return;
    }
    // The field packs flags, session and peer id: 0x9005 is the sent-time flag, session 1 and peer
    // 5.
    const std::uint16_t field = read16(datagram, 0);
    if ((field & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) {
        return;
    }
    peerId_ = static_cast<std::uint16_t>(
        field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
    session_ = static_cast<std::uint8_t>((field & ENET_PROTOCOL_HEADER_SESSION_MASK) >>
                                         ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    std::size_t headerBytes = 2;
    if ((field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0) {
        if (datagram.size() < 4) {
            return;
        }
        sentTime_ = read16(datagram, 2);
        headerBytes = 4;
    }
    rest_ = datagram.subspan(headerBytes);
    valid_ = true;
}

std::optional<WireCommand> WireReader::next() {
    if (!valid_ || malformed_ || rest_.empty()) {
        return std::nullopt;
    }
    // A fault is final: without this command's length there is no telling where the next one
    // starts.
    const auto fail = [this]() -> std::optional<WireCommand> {
        malformed_ = true;
        return std::nullopt;
    };
    if (rest_.size() < kCommandHeaderBytes) {
        return fail();
    }
    WireCommand command;
    command.type = static_cast<std::uint8_t>(rest_[0] & ENET_PROTOCOL_COMMAND_MASK);
    command.acknowledge = (rest_[0] & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) != 0;
    command.channel = rest_[1];
    command.sequence = read16(rest_, 2);
    // The mask lets through numbers up to 15 while the table ends at 12, so the range test must
    // come before the lookup.
    if (command.type == ENET_PROTOCOL_COMMAND_NONE || command.type >= kCommandSizes.size() ||
        rest_.size() < kCommandSizes[command.type]) {
        return fail();
    }
    const std::size_t size = kCommandSizes[command.type];
    command.fields = rest_.subspan(kCommandHeaderBytes, size - kCommandHeaderBytes);
    std::size_t dataBytes = 0;
    if (const auto offset = dataLengthOffset(command.type)) {
        dataBytes = command.field16(*offset);
        if (rest_.size() < size + dataBytes) {
            return fail();
        }
        command.data = rest_.subspan(size, dataBytes);
    }
    // A reliable send with 10 bytes of data moves on by 6 + 10 = 16 bytes.
    rest_ = rest_.subspan(size + dataBytes);
    return command;
}

}  // namespace relay_load
