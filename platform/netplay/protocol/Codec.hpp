#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/netplay/protocol/Messages.hpp"

namespace platform::netplay {

/// Outcome of decoding one packet: a message, or a clear reason it was refused.
struct DecodeResult {
    std::optional<Message> message;
    std::string error;
};

/// Encodes a message as a msgpack array: the type number, then the fields in schema order.
[[nodiscard]] Bytes encode(const Message& message);

/// Decodes one packet. Anything truncated, malformed, of the wrong type, oversized or out of
/// range yields an error naming the message and field; it never throws.
[[nodiscard]] DecodeResult decode(std::span<const std::uint8_t> bytes);

/// Checks a message against the schema's limits before it is sent; empty when it fits.
[[nodiscard]] std::string validate(const Message& message);

/// The schema's name of the message ("RemoteCall", ...), for log lines.
[[nodiscard]] std::string_view messageName(const Message& message);

/// Whether clients or the relay send this message.
[[nodiscard]] Direction messageDirection(const Message& message);

/// The largest encoded size the schema allows for this message.
[[nodiscard]] std::size_t messageMaxBytes(const Message& message);

}  // namespace platform::netplay
