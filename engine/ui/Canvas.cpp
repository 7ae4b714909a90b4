#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"

namespace engine {

void Canvas::setReferenceResolution(glm::vec2 resolution) {
    if (!(resolution.x >= 1.0f && resolution.y >= 1.0f)) {
        Log::warning("Canvas " + entity().name() + ": reference resolution " +
                     std::to_string(resolution.x) + "x" + std::to_string(resolution.y) +
                     " refused");
        return;
    }
    referenceResolution_ = resolution;
}

void Canvas::setMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
}

glm::vec2 Canvas::screenSize() const {
    const Input* input = engine().findModule<Input>();
    return glm::vec2(input ? input->screenSize() : Input::kDefaultScreenSize);
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(screenSize());
}

float Canvas::scaleFactorFor(glm::vec2 screen) const {
    // Blending the logarithms keeps a screen twice as wide and half as high at scale 1 for a
    // match of 0.5, where blending the ratios would not.
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight_);
}

glm::vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

}  // namespace engine
