#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/image/Texture.hpp"

namespace engine {

/// Decodes and encodes PNG images with libpng. Decoding is built for bytes from other players:
/// input over the limits, malformed or truncated is refused with a reason and a log line, and
/// nothing is allocated before the header has been checked against the limits. Text, colour
/// profile and unknown chunks are skipped without being inflated, the image data is inflated
/// only as far as the pixels need, and nothing after the last row is read, so a decode costs
/// about its input plus its pixels: at most `maxBytes` read and the RGBA buffer plus a few
/// hundred KiB of libpng's own.
class PngCodec {
public:
    /// What a decode accepts.
    struct Limits {
        std::size_t maxBytes = std::size_t{16} * 1024 * 1024;
        std::uint32_t maxWidth = 4096;
        std::uint32_t maxHeight = 4096;
        /// The largest buffer libpng may take for one ancillary chunk (palette, transparency).
        std::size_t maxChunkBytes = std::size_t{64} * 1024;
        /// How many ancillary chunks libpng may keep.
        std::uint32_t maxChunks = 32;
    };

    /// A decoded texture, or the reason there is none.
    struct Decoded {
        std::shared_ptr<Texture> texture;
        std::string error;

        /// A texture was decoded.
        [[nodiscard]] bool ok() const { return texture != nullptr; }
    };

    /// PNG bytes, or the reason there are none.
    struct Encoded {
        std::vector<std::uint8_t> bytes;
        std::string error;

        /// The bytes hold a PNG.
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    /// A codec with the default limits, or with `limits`.
    PngCodec() = default;
    explicit PngCodec(Limits limits) : limits_(limits) {}

    /// What decode accepts.
    [[nodiscard]] const Limits& limits() const { return limits_; }

    /// Decodes any PNG colour type and depth to RGBA8, naming the texture `name`.
    [[nodiscard]] Decoded decode(std::span<const std::uint8_t> bytes, std::string name) const;
    /// Encodes a texture as an 8-bit RGBA PNG.
    [[nodiscard]] Encoded encode(const Texture& texture) const;

private:
    Limits limits_;
};

}  // namespace engine
