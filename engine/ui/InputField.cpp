/*
 * Edits a line of UTF-8 text and mirrors it into a label. Set or typed bytes go through decode to
 * a code point, through append, which applies the filter and the limit, and back through encode
 * into the text. Since append is the one way in, the text holds whole, valid characters, which
 * deleteLast and length rely on. Changes end in refreshLabel, as the label keeps its own string.
 */
#include "engine/ui/InputField.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

constexpr char kBackspace = '\b';
constexpr char kConfirm = '\n';

/// A continuation byte of a UTF-8 sequence.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

/// Decodes the code point at `at` and moves past it; an invalid sequence yields nothing and
/// moves past its first byte.
bool decode(std::string_view text, std::size_t& at, char32_t& decoded) {
    // Past this line `at` has moved by one byte, so each failure below resumes at the next byte
    // and a good character after a broken one is still read.
    const auto lead = static_cast<unsigned char>(text[at++]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80U) {
        decoded = lead;
        return true;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        extra = 1;
        value = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        extra = 2;
        value = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        extra = 3;
        value = lead & 0x07U;
    } else {
        return false;
    }
    // The sequence is cut off by the end of the text; checking here keeps the loop from reading
    // past it.
    if (at + static_cast<std::size_t>(extra) > text.size()) {
        return false;
    }
    for (int i = 0; i < extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if (!isContinuation(byte)) {
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6U) | (byte & 0x3FU);
    }
    // Indexed by the number of continuation bytes: the smallest value that needs that many. C0 AF
    // decodes to 0x2F, below 0x80, and is refused.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < kSmallest[extra] || value > 0x10FFFF || surrogate) {
        return false;  // an overlong form or no character at all
    }
    at += static_cast<std::size_t>(extra);
    decoded = value;
    return true;
}

void encode(char32_t c, std::string& out) {
    auto byte = [&out](std::uint32_t b) { out += static_cast<char>(b); };
    const auto v = static_cast<std::uint32_t>(c);
    if (v < 0x80U) {
        byte(v);
    } else if (v < 0x800U) {
        byte(0xC0U | (v >> 6U));
        byte(0x80U | (v & 0x3FU));
    } else if (v < 0x10000U) {
        byte(0xE0U | (v >> 12U));
        byte(0x80U | ((v >> 6U) & 0x3FU));
        byte(0x80U | (v & 0x3FU));
    } else {
        byte(0xF0U | (v >> 18U));
        byte(0x80U | ((v >> 12U) & 0x3FU));
        byte(0x80U | ((v >> 6U) & 0x3FU));
        byte(0x80U | (v & 0x3FU));
    }
}

}  // namespace

void InputField::setText(std::string_view text) {
    text_.clear();
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        if (decode(text, at, c)) {
            append(c);
        }
    }
    refreshLabel();
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(limit, 0);
    // Limit 0 means no limit and must not empty the text. Characters go from the end, one per
    // pass.
    while (characterLimit_ > 0 && length() > characterLimit_) {
        deleteLast();
    }
    refreshLabel();
}

// Text already held is not filtered again; the new filter counts from the next character added.
void InputField::setCharacterFilter(CharacterFilter filter) {
    filter_ = std::move(filter);
}

void InputField::setTextComponent(Text* label) {
    textComponent_ = label;
    refreshLabel();
}

void InputField::type(std::string_view typed) {
    for (std::size_t at = 0; at < typed.size();) {
        // Backspace and Enter are handled before decoding, since append would drop them as control
        // characters.
        if (typed[at] == kBackspace) {
            ++at;
            deleteLast();
            continue;
        }
        if (typed[at] == kConfirm) {
            // Enter ends the editing; what was typed after it goes nowhere.
            setFocused(false);
            // The focus is already gone here, so listeners find the field unfocused and its label
            // without the caret.
            submit();
            return;
        }
        char32_t c = 0;
        if (decode(typed, at, c)) {
            append(c);
        }
    }
    refreshLabel();
}

void InputField::submit() {
    refreshLabel();
    submitted_.raise(text_);
}

void InputField::setFocused(bool focused) {
    focused_ = focused;
    refreshLabel();
}

void InputField::append(char32_t character) {
    // Control characters never belong in a one-line field.
    if (character < 0x20 || character == 0x7F) {
        return;
    }
    if (filter_ && !filter_(character)) {
        return;
    }
    // The limit counts characters, not bytes, and a character past it is dropped without replacing
    // an earlier one.
    if (characterLimit_ > 0 && length() >= characterLimit_) {
        return;
    }
    encode(character, text_);
}

void InputField::deleteLast() {
    // Removes the continuation bytes first and then the lead byte below, so C3 A9 goes as one
    // character. On an empty text nothing happens.
    while (!text_.empty() && isContinuation(static_cast<unsigned char>(text_.back()))) {
        text_.pop_back();
    }
    if (!text_.empty()) {
        text_.pop_back();
    }
}

void InputField::refreshLabel() {
    if (Text* label = textComponent_.get()) {
        // The caret goes into the label alone, so text() and the listeners never see it.
        label->setText(focused_ ? text_ + std::string(kCaret) : text_);
    }
}

int InputField::length() const {
    // Each character has exactly one byte that is not a continuation byte, so counting those
    // counts characters.
    return static_cast<int>(std::count_if(text_.begin(), text_.end(), [](char byte) {
        return !isContinuation(static_cast<unsigned char>(byte));
    }));
}

}  // namespace engine
