#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

/// A bar showing a value between a minimum and a maximum, filled from the left. It moves its
/// fill rectangle's right anchor and its handle's anchors to the value, so a renderer only draws
/// rectangles.
class Slider : public Component {
public:
    /// The value at the left end.
    [[nodiscard]] float minValue() const { return minValue_; }
    /// Changing a bound clamps the value into the new range.
    void setMinValue(float value);
    /// The value at the right end; changing it clamps the value too.
    [[nodiscard]] float maxValue() const { return maxValue_; }
    void setMaxValue(float value);
    [[nodiscard]] float value() const { return value_; }
    /// Clamped between the bounds (whichever is lower), rounded when whole numbers are on; not a
    /// number counts as the minimum.
    void setValue(float value);
    /// Whether the value is rounded to whole numbers.
    [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    /// Where the value lies from the minimum (0) to the maximum (1); 0 when they are equal.
    [[nodiscard]] float normalizedValue() const;

    /// The fill rectangle, or nullptr.
    [[nodiscard]] RectTransform* fillRect() const { return fillRect_.get(); }
    /// The rectangle stretched from the left to the value; may be nullptr.
    void setFillRect(RectTransform* rect);
    /// The handle rectangle, or nullptr.
    [[nodiscard]] RectTransform* handleRect() const { return handleRect_.get(); }
    /// The rectangle placed at the value; may be nullptr.
    void setHandleRect(RectTransform* rect);

private:
    void refresh();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
