#pragma once

#include <cstdint>
#include <span>
#include <string>

/// Decodes `bytes` as untrusted PNG data and checks what came out: a refusal has a reason, and an
/// accepted image fits the limits, has every pixel, and survives encoding and decoding again
/// unchanged. Empty when all holds, else what did not.
[[nodiscard]] std::string checkPngDecode(std::span<const std::uint8_t> bytes);
