#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Standard Base64 (RFC 4648) with '=' padding.
[[nodiscard]] std::string encodeBase64(std::span<const std::uint8_t> bytes);

/// Decodes standard padded Base64; nothing when the text has a character outside the alphabet,
/// a length that is not a multiple of 4, misplaced padding or non-zero padding bits.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace game
