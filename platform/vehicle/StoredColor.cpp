/*
 * Turns a colour into Base64 text and back through a byte vector: a zero tag, then four floats,
 * lowest byte first. Encoding and decoding mirror each other, so a change to the byte layout must
 * be made on both sides. Decoding is strict and gives nothing on malformed text, leaving the
 * fallback to the caller.
 */
#include "platform/vehicle/StoredColor.hpp"

#include <bit>
#include <cstdint>
#include <vector>

namespace platform::vehicle {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kFloatBytes = 4;
constexpr std::size_t kChannels = 4;

std::string encodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (left > 2) {
            group |= bytes[i + 2];
        }
        for (std::size_t c = 0; c < 4; ++c) {
            // n remaining bytes fill n + 1 letters, the rest being padding: one byte gives two
            // letters and "==".
            const bool present = c <= left;
            text += present ? kAlphabet[(group >> (18 - 6 * c)) & 0x3F] : '=';
        }
    }
    return text;
}

/// Strict decoding: whole groups of four, padding only at the end, no stray bits.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const char ch = text[i + c];
            // Padding counts only in the last two places of the last group; elsewhere '=' falls
            // through to the alphabet search and is refused.
            if (ch == '=' && last && c >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const std::size_t value = kAlphabet.find(ch);
            // A letter after padding is refused too, as in "QQ=Q".
            if (value == std::string_view::npos || padding > 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // Bits below the last whole byte must be zero, so each byte sequence has one accepted
        // spelling: "QQ==" decodes to 0x41, while "QR==" leaves a stray bit and is refused.
        const std::uint32_t strayBits = padding == 2 ? 0xFFFFu : padding == 1 ? 0xFFu : 0u;
        if ((group & strayBits) != 0) {
            return std::nullopt;
        }
        for (std::size_t b = 0; b < 3 - padding; ++b) {
            bytes.push_back(static_cast<std::uint8_t>((group >> (16 - 8 * b)) & 0xFF));
        }
    }
    return bytes;
}

void appendFloat(std::vector<std::uint8_t>& bytes, float value) {
    // Shifting the bits out, rather than copying memory, fixes the byte order whatever the
    // machine's own.
    auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t b = 0; b < kFloatBytes; ++b) {
        bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
    }
}

float readFloat(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < kFloatBytes; ++b) {
        bits |= static_cast<std::uint32_t>(bytes[offset + b]) << (8 * b);
    }
    return std::bit_cast<float>(bits);
}

}  // namespace

std::string encodeStoredColor(const engine::Color& color) {
    std::vector<std::uint8_t> bytes{0};
    for (float channel : {color.r, color.g, color.b, color.a}) {
        appendFloat(bytes, channel);
    }
    // 17 bytes make six groups, the last holding two bytes, hence 24 characters ending in one '='.
    return encodeBase64(bytes);
}

std::optional<engine::Color> decodeStoredColor(std::string_view text) {
    const auto bytes = decodeBase64(text);
    // The empty test must precede size() - 1, which would wrap round on an unsigned zero. More
    // than four whole floats are accepted and the extra ones ignored.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % kFloatBytes != 0 ||
        bytes->size() < 1 + kChannels * kFloatBytes || bytes->front() != 0) {
        return std::nullopt;
    }
    // Offsets start at 1 to step over the tag byte.
    return engine::Color{readFloat(*bytes, 1), readFloat(*bytes, 5), readFloat(*bytes, 9),
                         readFloat(*bytes, 13)};
}

}  // namespace platform::vehicle
