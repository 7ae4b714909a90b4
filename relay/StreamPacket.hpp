#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/netplay/protocol/Messages.hpp"

namespace relay {

/// A stream update read where it lies, without decoding it into a message: every car sends one
/// twenty times a second, and a full decode and encode of each was most of the relay's own work.
/// Only the form the codec itself writes is read, and only within the schema's limits, so the
/// event written from it is byte for byte what encoding the decoded message would give; anything
/// else is left to the decoder, which then accepts it or says what is wrong.
class StreamPacket {
public:
    /// The update `bytes` holds, or nothing when they are not a stream update in that form.
    [[nodiscard]] static std::optional<StreamPacket> read(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::int32_t viewId() const { return viewId_; }
    [[nodiscard]] std::int32_t sequence() const { return sequence_; }
    /// The first value when it is a vector, the car's position.
    [[nodiscard]] const std::optional<platform::netplay::Vec3>& position() const {
        return position_;
    }

    /// How long the stream event relaying this update from `sender` is.
    [[nodiscard]] std::size_t eventBytes(std::int32_t sender) const;
    /// Writes that event into `out`, which holds `eventBytes(sender)` bytes.
    void writeEvent(std::int32_t sender, std::uint8_t* out) const;

private:
    StreamPacket(std::span<const std::uint8_t> bytes, std::int32_t viewId, std::int32_t sequence,
                 std::optional<platform::netplay::Vec3> position)
        : bytes_(bytes), viewId_(viewId), sequence_(sequence), position_(position) {}

    std::span<const std::uint8_t> bytes_;
    std::int32_t viewId_;
    std::int32_t sequence_;
    std::optional<platform::netplay::Vec3> position_;
};

}  // namespace relay
