/*
 * Converts bytes to padded Base64 text and back. The encoder picks characters from the alphabet,
 * and the decoder uses the inverse table, built from that same alphabet at compile time, so the
 * two directions cannot disagree. Decoding is strict: a refused text yields no bytes at all, not
 * the part read so far.
 */
#include "game/profile/Base64.hpp"

#include <algorithm>
#include <array>

namespace game {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> makeSextets() {
    std::array<std::int8_t, 256> sextets{};
    // Zero is the sextet of 'A', so characters outside the alphabet need a mark of their own.
    sextets.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        sextets[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return sextets;
}

constexpr std::array<std::int8_t, 256> kSextets = makeSextets();

std::size_t paddingOf(std::string_view text) {
    if (text.ends_with("==")) {
        return 2;
    }
    return text.ends_with('=') ? 1 : 0;
}

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (count > 2) {
            group |= bytes[i + 2];
        }
        for (std::size_t sextet = 0; sextet < 4; ++sextet) {
            // A group of `count` bytes fills `count + 1` characters: the single byte 0x4D gives
            // the sextets 19 and 16, then padding, "TQ==".
            text += sextet <= count ? kAlphabet[(group >> (18 - 6 * sextet)) & 0x3f] : '=';
        }
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const std::size_t padding = paddingOf(text);
    // At most two '=' are cut off, so one further forward stays in the data and is refused as
    // outside the alphabet.
    const std::string_view data = text.substr(0, text.size() - padding);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : data) {
        const std::int8_t sextet = kSextets[static_cast<unsigned char>(c)];
        if (sextet == kNotInAlphabet) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
            // Keeps just the bits not yet written: "TQ==" ends with 0000 left over and is
            // accepted, "TR==" with 0001 and is refused below.
            bits &= (1u << bitCount) - 1;
        }
    }
    // Left-over bits belong to no byte; a canonical encoder leaves them zero.
    if (bits != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace game
