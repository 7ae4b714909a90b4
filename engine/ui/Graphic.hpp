#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace engine {

/// What UI text and images share: a colour and whether the pointer can hit them. A graphic is
/// drawn and hit only on an entity with a RectTransform, or on the canvas itself.
class Graphic : public Component {
public:
    /// The tint drawn with; white shows a sprite as it is.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// Pointer presses land on the topmost raycast target under the pointer.
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool target) { raycastTarget_ = target; }

protected:
    Graphic() = default;

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
};

}  // namespace engine
