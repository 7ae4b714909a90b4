#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// An image in memory: RGBA8 pixels, four bytes a pixel, rows from the top.
class Texture {
public:
    static constexpr int kBytesPerPixel = 4;

    /// A texture of `width` x `height` pixels from `rgba`, which must hold exactly
    /// width x height x 4 bytes; any other size logs a line and makes an empty 0 x 0 texture.
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    /// The name it was made with, for logs.
    [[nodiscard]] const std::string& name() const { return name_; }
    /// In pixels; 0 for an empty texture.
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// Holds no pixels.
    [[nodiscard]] bool empty() const { return width_ == 0 || height_ == 0; }
    /// Width x height x 4 bytes, row by row from the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
