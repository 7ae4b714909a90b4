/*
 * Builds sprites whose rectangle is cut down to their texture, with both constructors going
 * through the same clipping step.
 */
#include "engine/image/Sprite.hpp"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

PixelRect clipTo(const Texture* texture, PixelRect rect) {
    const int width = texture ? texture->width() : 0;
    const int height = texture ? texture->height() : 0;
    // On a texture 100 wide, x -10 with width 30 gives left 0 and right 20: the part outside is
    // dropped, not shifted in.
    const int left = std::clamp(rect.x, 0, width);
    const int top = std::clamp(rect.y, 0, height);
    // Widen before adding so a huge width cannot overflow.
    const auto right = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(rect.x) + rect.width, left, width));
    const auto bottom = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(rect.y) + rect.height, top, height));
    // Right is never below left nor bottom below top, so a negative size or a null texture gives a
    // zero size.
    return {left, top, right - left, bottom - top};
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const Texture> texture)
    : texture_(std::move(texture)),
      rect_(clipTo(texture_.get(),
                   {0, 0, texture_ ? texture_->width() : 0, texture_ ? texture_->height() : 0})) {}

Sprite::Sprite(std::shared_ptr<const Texture> texture, PixelRect rect, glm::vec2 pivot)
    : texture_(std::move(texture)), rect_(clipTo(texture_.get(), rect)), pivot_(pivot) {}

}  // namespace engine
