/*
 * Puts bytes through decoding, encoding and decoding again, and returns a description of the first
 * rule broken. A refusal counts as a pass as long as it gives a reason.
 */
#include "PngDecodeCheck.hpp"

#include "engine/image/PngCodec.hpp"

std::string checkPngDecode(std::span<const std::uint8_t> bytes) {
    const engine::PngCodec codec;
    const auto decoded = codec.decode(bytes, "fuzzed");
    if (!decoded.ok()) {
        return decoded.error.empty() ? "refused without a reason" : "";
    }
    const engine::Texture& texture = *decoded.texture;
    const auto& limits = codec.limits();
    if (texture.width() < 1 || texture.height() < 1 ||
        static_cast<std::uint32_t>(texture.width()) > limits.maxWidth ||
        static_cast<std::uint32_t>(texture.height()) > limits.maxHeight) {
        return "accepted a size outside the limits";
    }
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t pixelBytes = static_cast<std::size_t>(texture.width()) *
                                   static_cast<std::size_t>(texture.height()) *
                                   engine::Texture::kBytesPerPixel;
    if (texture.pixels().size() != pixelBytes) {
        return "the pixels do not fill the image";
    }
    const auto encoded = codec.encode(texture);
    if (!encoded.ok()) {
        return "an accepted image cannot be encoded: " + encoded.error;
    }
    // Only pixels are compared, as the two textures are given different names. PNG is lossless, so
    // any difference is an error.
    const auto again = codec.decode(encoded.bytes, "again");
    if (!again.ok() || again.texture->pixels() != texture.pixels()) {
        return "an accepted image changes through encoding and decoding";
    }
    return "";
}
