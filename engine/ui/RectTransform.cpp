/*
 * Computes where a UI element lies by walking up its ancestors to a canvas, or to the screen when
 * there is none, and then applying layoutIn at each level on the way back down. Nothing is cached:
 * each query repeats the walk, so a changed anchor or scale shows in the next call.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

UiRect RectTransform::Layout::canvasRect() const {
    // A negative scale mirrors the rectangle; its corners swap but it stays the same area.
    const glm::vec2 a = origin + scale * local.min;
    const glm::vec2 b = origin + scale * local.max();
    return {glm::min(a, b), glm::abs(b - a)};
}

// With the default anchors, pivot and size in a 1280x720 parent, the anchor point is (640, 360)
// and the local rectangle runs from -50 to 50, which covers (590, 310) to (690, 410) on the
// canvas.
RectTransform::Layout RectTransform::layoutIn(const Layout& parent) const {
    const glm::vec2 parentSize = parent.local.size;
    const glm::vec2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    const glm::vec2 anchorPoint =
        parent.local.min + glm::mix(anchorMin_, anchorMax_, pivot_) * parentSize;
    const glm::vec2 pivotInParent = anchorPoint + anchoredPosition_;
    const glm::vec2 ownScale(transform().localScale());
    return {parent.origin + parent.scale * pivotInParent, parent.scale * ownScale,
            UiRect{-pivot_ * size, size}};
}

RectTransform::Layout RectTransform::layout() const {
    // An entity with a canvas takes the canvas' rectangle; its own anchors and size are not used.
    if (const Canvas* own = entity().getComponent<Canvas>()) {
        return canvasLayout(*own);
    }
    return layoutIn(parentLayout());
}

UiRect RectTransform::screenRect() const {
    const UiRect inCanvas = canvasRect();
    const Canvas* root = canvas();
    // Without a canvas the layout started from the screen size, so its units are already pixels.
    const float scale = root ? root->scaleFactor() : 1.0f;
    return {inCanvas.min * scale, inCanvas.size * scale};
}

Canvas* RectTransform::canvas() const {
    return entity().getComponentInParent<Canvas>();
}

RectTransform::Layout RectTransform::canvasLayout(const Canvas& canvas) {
    return {glm::vec2(0.0f), glm::vec2(1.0f), UiRect{glm::vec2(0.0f), canvas.size()}};
}

RectTransform::Layout RectTransform::parentLayout() const {
    // Ancestors with neither component are passed over. The canvas is tested first because it ends
    // the walk even where the same entity has a RectTransform.
    for (const Entity* e = entity().parent(); e; e = e->parent()) {
        if (const Canvas* canvas = e->getComponent<Canvas>()) {
            return canvasLayout(*canvas);
        }
        if (const RectTransform* rect = e->getComponent<RectTransform>()) {
            return rect->layout();
        }
    }
    const Input* input = engine().findModule<Input>();
    const glm::vec2 screen(input ? input->screenSize() : Input::kDefaultScreenSize);
    return {glm::vec2(0.0f), glm::vec2(1.0f), UiRect{glm::vec2(0.0f), screen}};
}

}  // namespace engine
