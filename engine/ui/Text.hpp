#pragma once

#include <string>
#include <utility>

#include "engine/ui/Graphic.hpp"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A UI label.
class Text : public Graphic {
public:
    /// An empty label, or one showing `text`.
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    /// What the label shows; "\n" breaks lines.
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// In canvas units.
    [[nodiscard]] int fontSize() const { return fontSize_; }
    /// Sizes below 1 are raised to 1.
    void setFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    /// Where the text sits in the rectangle.
    [[nodiscard]] TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
};

}  // namespace engine
