/*
 * Checks that decoding is stable: refused input passes if a reason came with it, and accepted
 * input must encode to bytes that decode and encode to themselves.
 */
#include "DecodeCheck.hpp"

#include "platform/netplay/protocol/Codec.hpp"

namespace net = platform::netplay;

std::string checkDecode(std::span<const std::uint8_t> bytes) {
    const auto first = net::decode(bytes);
    if (!first.message) {
        return first.error.empty() ? "refused without a reason" : std::string();
    }
    const auto encoded = net::encode(*first.message);
    const auto second = net::decode(encoded);
    if (!second.message) {
        return "re-encoded message refused: " + second.error;
    }
    // Compared with the first encoding, not with the input, because msgpack can write one value in
    // several forms.
    if (net::encode(*second.message) != encoded) {
        return "re-encoded message differs";
    }
    return {};
}
