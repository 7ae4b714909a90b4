/*
 * Builds a texture that either takes over a full pixel buffer or stays empty, so its size and its
 * pixels agree.
 */
#include "engine/image/Texture.hpp"

#include <utility>

#include "engine/core/Log.hpp"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)) {
    // Both sides are below 2^31, so the product of three cannot overflow 64 bits.
    const bool sizeMatches = width > 0 && height > 0 &&
                             rgba.size() == static_cast<std::uint64_t>(width) *
                                                static_cast<std::uint64_t>(height) * kBytesPerPixel;
    // For example, 2 x 3 pixels need exactly 24 bytes; 23 or 25 are refused.
    if (!sizeMatches) {
        Log::error("Texture " + name_ + ": " + std::to_string(rgba.size()) + " bytes do not make " +
                   std::to_string(width) + "x" + std::to_string(height) +
                   " RGBA pixels; the texture is left empty");
        return;
    }
    // Set only after the check, so a refusal leaves 0 x 0.
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
}

}  // namespace engine
