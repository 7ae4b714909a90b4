#pragma once

#include <string>
#include <utility>
#include <vector>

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

/// `pattern` with each "%s" filled by the next of `slots`; a "%s" past the last slot stays.
[[nodiscard]] std::string fillSlots(const std::string& pattern,
                                    const std::vector<std::string>& slots);

/// A UI label.
class Text : public Graphic {
public:
    /// An empty label, or one showing `text`.
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    /// What the label shows; "\n" breaks lines.
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text) {
        text_ = std::move(text);
        slots_.clear();
    }
    /// A text with a "%s" for each of `slots`, filled in order once the text is translated: the
    /// slots (names, figures) are shown as they are, the words around them translated.
    void setText(std::string text, std::vector<std::string> slots) {
        text_ = std::move(text);
        slots_ = std::move(slots);
    }
    [[nodiscard]] const std::vector<std::string>& slots() const { return slots_; }
    /// `pattern` with its "%s" filled by this label's slots.
    [[nodiscard]] std::string filledIn(const std::string& pattern) const {
        return fillSlots(pattern, slots_);
    }
    /// The text with its slots filled, untranslated.
    [[nodiscard]] std::string written() const { return filledIn(text_); }
    /// In canvas units.
    [[nodiscard]] int fontSize() const { return fontSize_; }
    /// Sizes below 1 are raised to 1.
    void setFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
    /// Where the text sits in the rectangle.
    [[nodiscard]] TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

    /// Best fit: with a minimum above 0, a text too big for its rectangle is drawn smaller, down
    /// to `minFontSize`, and a line that still does not fit is cut short with an ellipsis. 0, the
    /// default, draws every text at its font size.
    [[nodiscard]] int bestFitMinSize() const { return bestFitMinSize_; }
    void setBestFit(int minFontSize) { bestFitMinSize_ = minFontSize < 0 ? 0 : minFontSize; }

    /// A verbatim label shows its text as written, never through the UI's translation: for what
    /// a player typed or a device names, such as an account name or a number plate.
    [[nodiscard]] bool verbatim() const { return verbatim_; }
    void setVerbatim(bool verbatim) { verbatim_ = verbatim; }

private:
    std::string text_;
    std::vector<std::string> slots_;
    int fontSize_ = 14;
    int bestFitMinSize_ = 0;
    bool verbatim_ = false;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
};

}  // namespace engine
