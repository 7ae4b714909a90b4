#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/image/Texture.hpp"

namespace engine {

/// A rectangle of texture pixels, x from the left and y from the top row.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// A picture cut from a texture, as UI images show it: the texture, the rectangle of it that is
/// shown, and the pivot (0 to 1 across the rectangle) it is placed and turned by.
class Sprite {
public:
    /// The whole texture, pivot in the centre.
    explicit Sprite(std::shared_ptr<const Texture> texture);
    /// A part of the texture; the rectangle is clipped to the texture.
    Sprite(std::shared_ptr<const Texture> texture, PixelRect rect,
           glm::vec2 pivot = glm::vec2(0.5f));

    /// The texture cut from; may be null.
    [[nodiscard]] const std::shared_ptr<const Texture>& texture() const { return texture_; }
    /// The part of the texture shown, inside the texture.
    [[nodiscard]] const PixelRect& rect() const { return rect_; }
    /// The point (0 to 1 across the rectangle) the sprite is placed and turned by.
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }

private:
    std::shared_ptr<const Texture> texture_;
    PixelRect rect_;
    glm::vec2 pivot_{0.5f};
};

}  // namespace engine
