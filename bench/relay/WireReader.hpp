#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace relay_load {

/// One command of an ENet datagram.
struct WireCommand {
    /// ENet's command number, flags removed.
    std::uint8_t type = 0;
    /// The sender wants this command acknowledged (it is reliable).
    bool acknowledge = false;
    std::uint8_t channel = 0;
    std::uint16_t sequence = 0;
    /// The command's fixed fields after its header.
    std::span<const std::uint8_t> fields;
    /// What a send command carries.
    std::span<const std::uint8_t> data;

    [[nodiscard]] std::uint16_t field16(std::size_t offset) const;
    [[nodiscard]] std::uint32_t field32(std::size_t offset) const;
};

/// Reads one datagram of ENet's wire protocol: its header, then its commands in order. A
/// datagram it cannot read whole (compressed, cut short, an unknown command) yields the commands
/// before the fault and then stops.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> datagram);

    /// False for a datagram too short for a header or compressed (the relay never compresses).
    [[nodiscard]] bool valid() const { return valid_; }
    /// The id the sender addresses the receiving peer by.
    [[nodiscard]] std::uint16_t peerId() const { return peerId_; }
    [[nodiscard]] std::uint8_t session() const { return session_; }
    /// The sender's clock, when the datagram carries reliable commands.
    [[nodiscard]] std::optional<std::uint16_t> sentTime() const { return sentTime_; }
    /// The next command, or none at the end or at a fault.
    [[nodiscard]] std::optional<WireCommand> next();
    /// True once a command could not be read.
    [[nodiscard]] bool malformed() const { return malformed_; }

private:
    std::span<const std::uint8_t> rest_;
    bool valid_ = false;
    bool malformed_ = false;
    std::uint16_t peerId_ = 0;
    std::uint8_t session_ = 0;
    std::optional<std::uint16_t> sentTime_;
};

}  // namespace relay_load
