#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.hpp"

namespace platform::vehicle {

// Colours are stored as the game stores them: standard Base64 of a zero tag byte followed by red,
// green, blue and alpha as little-endian 32-bit floats, so a profile keeps one colour format.

/// The 24-character stored text of `color`.
[[nodiscard]] std::string encodeStoredColor(const engine::Color& color);
/// The colour in stored text, or nothing when the text is not Base64 of a zero tag and at least
/// four floats.
[[nodiscard]] std::optional<engine::Color> decodeStoredColor(std::string_view text);

}  // namespace platform::vehicle
