/*
 * Setters store their field and end in refresh, which alone rounds, clamps and moves the anchors.
 * Widen the range before setting a value beyond it: with bounds 0 and 1, setValue(5) keeps 1, and
 * a later setMaxValue(10) leaves it there.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::setMinValue(float value) {
    minValue_ = value;
    refresh();
}

void Slider::setMaxValue(float value) {
    maxValue_ = value;
    refresh();
}

void Slider::setValue(float value) {
    value_ = std::isnan(value) ? minValue_ : value;
    refresh();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    refresh();
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) {
        return 0.0f;
    }
    // Reversed bounds work too, as both differences turn negative: minimum 10, maximum 0 and value
    // 7 give 0.3.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setFillRect(RectTransform* rect) {
    fillRect_ = rect;
    refresh();
}

void Slider::setHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    refresh();
}

void Slider::refresh() {
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    // Clamping follows rounding, so a fractional bound wins: 2.6 with maximum 2.6 rounds to 3,
    // then returns to 2.6.
    value_ = std::clamp(wholeNumbers_ ? std::round(value_) : value_, low, high);
    const float at = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        fill->setAnchorMin({0.0f, fill->anchorMin().y});
        fill->setAnchorMax({at, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect_.get()) {
        handle->setAnchorMin({at, handle->anchorMin().y});
        handle->setAnchorMax({at, handle->anchorMax().y});
    }
}

}  // namespace engine
