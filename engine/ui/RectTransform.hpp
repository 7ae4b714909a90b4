#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class Canvas;

/// Where a UI element sits inside its parent's rectangle: anchors (fractions of the parent),
/// a pivot (a fraction of itself), the pivot's offset from the anchor point and the size beyond
/// the anchors' span. The entity transform's scale (x, y) scales it and its children about the
/// pivot; the transform's position is not used, and its rotation only turns what is drawn.
/// The parent is the nearest ancestor with a RectTransform or a Canvas; with neither, the screen.
class RectTransform : public Component {
public:
    /// How a rectangle's own space maps into canvas units: canvas = origin + scale x local.
    struct Layout {
        glm::vec2 origin{0.0f};
        glm::vec2 scale{1.0f};
        /// The rectangle in its own space; the origin of that space is the pivot.
        UiRect local;

        /// The local rectangle in canvas units.
        [[nodiscard]] UiRect canvasRect() const;
    };

    /// The lower-left anchor, as a fraction of the parent's rectangle.
    [[nodiscard]] glm::vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(glm::vec2 anchor) { anchorMin_ = anchor; }
    /// The upper-right anchor, as a fraction of the parent's rectangle.
    [[nodiscard]] glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(glm::vec2 anchor) { anchorMax_ = anchor; }
    /// The point of the rectangle (as a fraction of it) that is placed and scaled about.
    [[nodiscard]] glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 pivot) { pivot_ = pivot; }
    /// The pivot's offset from the anchor point, in canvas units.
    [[nodiscard]] glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(glm::vec2 position) { anchoredPosition_ = position; }
    /// The size added to the span of the anchors, in canvas units.
    [[nodiscard]] glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 size) { sizeDelta_ = size; }

    /// This rectangle laid out in `parent`'s rectangle.
    [[nodiscard]] Layout layoutIn(const Layout& parent) const;
    /// The layout through the parents' rectangles up to the canvas.
    [[nodiscard]] Layout layout() const;
    /// The rectangle in its own space, its origin at the pivot.
    [[nodiscard]] UiRect rect() const { return layout().local; }
    /// The rectangle in canvas units, the canvas' lower-left corner at the origin.
    [[nodiscard]] UiRect canvasRect() const { return layout().canvasRect(); }
    /// The rectangle in screen pixels, the screen's lower-left corner at the origin.
    [[nodiscard]] UiRect screenRect() const;
    /// The canvas this element is laid out on, or nullptr when it has none.
    [[nodiscard]] Canvas* canvas() const;

    /// The layout of a canvas' own rectangle.
    [[nodiscard]] static Layout canvasLayout(const Canvas& canvas);

private:
    [[nodiscard]] Layout parentLayout() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine
