#include "engine/image/PngCodec.hpp"

#include <png.h>

#include <limits>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

/// Releases what libpng holds for a png_image; safe to run after libpng freed it itself.
struct PngImageFree {
    void operator()(png_image* image) const { png_image_free(image); }
};
using PngImageGuard = std::unique_ptr<png_image, PngImageFree>;

png_image blankImage() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return image;
}

std::string libpngMessage(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown error");
}

PngCodec::Decoded refuse(const std::string& name, std::string reason) {
    Log::warning("PNG " + name + " refused: " + reason);
    return {nullptr, std::move(reason)};
}

PngCodec::Encoded encodeFailure(const std::string& name, std::string reason) {
    Log::error("PNG " + name + " not encoded: " + reason);
    return {{}, std::move(reason)};
}

}  // namespace

PngCodec::Decoded PngCodec::decode(std::span<const std::uint8_t> bytes, std::string name) const {
    if (bytes.empty()) {
        return refuse(name, "no bytes");
    }
    if (bytes.size() > limits_.maxBytes) {
        return refuse(name, std::to_string(bytes.size()) + " bytes is over the limit of " +
                                std::to_string(limits_.maxBytes));
    }
    png_image image = blankImage();
    const PngImageGuard guard(&image);
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return refuse(name, "unreadable header: " + libpngMessage(image));
    }
    if (image.width == 0 || image.height == 0 || image.width > limits_.maxWidth ||
        image.height > limits_.maxHeight) {
        return refuse(name, std::to_string(image.width) + "x" + std::to_string(image.height) +
                                " is outside the limit of " + std::to_string(limits_.maxWidth) +
                                "x" + std::to_string(limits_.maxHeight));
    }
    if (image.width > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ||
        image.height > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        return refuse(name, "dimensions do not fit a texture");
    }
    image.format = PNG_FORMAT_RGBA;
    // Limits are at most 2^32 on each side, so the size fits 64 bits; it is allocated only now.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width) * image.height *
                                     Texture::kBytesPerPixel);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        return refuse(name, "bad image data: " + libpngMessage(image));
    }
    const auto width = static_cast<int>(image.width);
    const auto height = static_cast<int>(image.height);
    return {std::make_shared<Texture>(std::move(name), width, height, std::move(pixels)), {}};
}

PngCodec::Encoded PngCodec::encode(const Texture& texture) const {
    if (texture.empty()) {
        return encodeFailure(texture.name(), "the texture is empty");
    }
    // libpng takes the row stride as a signed 32-bit count of bytes.
    if (texture.width() > std::numeric_limits<png_int_32>::max() / Texture::kBytesPerPixel) {
        return encodeFailure(texture.name(), "the texture is too wide");
    }
    png_image image = blankImage();
    const PngImageGuard guard(&image);
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, texture.pixels().data(), 0, nullptr) ==
        0) {
        return encodeFailure(texture.name(), libpngMessage(image));
    }
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, texture.pixels().data(), 0,
                                  nullptr) == 0) {
        return encodeFailure(texture.name(), libpngMessage(image));
    }
    bytes.resize(size);
    return {std::move(bytes), {}};
}

}  // namespace engine
