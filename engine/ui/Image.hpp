#pragma once

#include <memory>

#include "engine/image/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

/// A UI picture: a sprite (or a plain rectangle of its colour without one), drawn whole or filled
/// to a fraction, as loading bars and gauges are.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    /// Horizontal fills from the left, Vertical from the bottom, Radial360 clockwise from the top.
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    /// The picture; without one the rectangle is drawn in the colour.
    [[nodiscard]] const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    /// Simple draws the whole rectangle; Filled draws the fill amount of it.
    [[nodiscard]] Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    /// How a Filled image grows with its fill amount.
    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    /// The drawn fraction of a Filled image, 0 to 1.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; not a number counts as 0.
    void setFillAmount(float amount);

private:
    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
