#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

/// The root of a UI: it covers the whole screen and lays its elements out at a reference
/// resolution, scaled to the screen by matching its width, its height or a blend of the two.
/// Canvases draw by sort order, higher on top; a canvas below another canvas is a root of its own.
class Canvas : public Component {
public:
    static constexpr glm::vec2 kDefaultReferenceResolution{1280.0f, 720.0f};

    /// The screen size the layout was made for, in canvas units.
    [[nodiscard]] glm::vec2 referenceResolution() const { return referenceResolution_; }
    /// Sizes below one unit are refused with a log line.
    void setReferenceResolution(glm::vec2 resolution);
    /// 0 matches the width, 1 the height; blended in between (logarithmically).
    [[nodiscard]] float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    /// Clamped to 0..1.
    void setMatchWidthOrHeight(float match);
    /// Canvases with a higher sort order draw above and take presses first.
    [[nodiscard]] int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    /// The screen size in pixels, from the Input module (its default when the run has none).
    [[nodiscard]] glm::vec2 screenSize() const;
    /// Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const;
    /// Screen pixels per canvas unit on a screen of `screen` pixels.
    [[nodiscard]] float scaleFactorFor(glm::vec2 screen) const;
    /// The canvas size in canvas units: the screen divided by the scale factor.
    [[nodiscard]] glm::vec2 size() const;
    /// The whole screen, in pixels.
    [[nodiscard]] UiRect screenRect() const { return {glm::vec2(0.0f), screenSize()}; }

private:
    glm::vec2 referenceResolution_ = kDefaultReferenceResolution;
    float matchWidthOrHeight_ = 0.0f;
    int sortOrder_ = 0;
};

}  // namespace engine
