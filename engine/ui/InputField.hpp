#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

/// A one-line text field. A press on it gives it the focus and a press anywhere else takes the
/// focus away; while it has the focus the UI system types the frame's typed text into it
/// (Backspace deletes the last character, Enter confirms and ends the editing). The owner sets
/// which characters it takes and how many; the label shows the text, with a caret while editing.
class InputField : public Component {
public:
    /// Whether a typed character (a Unicode code point) is taken.
    using CharacterFilter = std::function<bool(char32_t)>;

    /// The caret shown after the text while the field has the focus.
    static constexpr std::string_view kCaret = "|";

    /// The text, UTF-8.
    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text; characters the filter refuses and those past the limit are dropped.
    void setText(std::string_view text);

    /// The most characters the text holds; 0 for no limit.
    [[nodiscard]] int characterLimit() const { return characterLimit_; }
    /// A negative limit counts as 0; a text already longer is cut to the limit.
    void setCharacterLimit(int limit);
    /// Only characters the filter takes are typed; an empty filter takes every character.
    void setCharacterFilter(CharacterFilter filter);

    /// The label that shows the text; may be nullptr.
    [[nodiscard]] Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* label);

    /// Only an interactable field takes the focus.
    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    [[nodiscard]] bool isFocused() const { return focused_; }

    /// Types UTF-8 text as a keyboard would: each character that the filter takes and that fits
    /// the limit is added; '\b' deletes the last character; '\n' confirms. Invalid UTF-8 bytes
    /// are skipped.
    void type(std::string_view typed);
    /// Runs the confirm listeners with the text.
    void submit();

    /// Adds a listener run with the text when the player confirms it (Enter).
    int addSubmitListener(std::function<void(const std::string&)> listener) {
        return submitted_.subscribe(std::move(listener));
    }
    /// As `addSubmitListener`, lapsing once `owner` is gone.
    int addSubmitListener(const Object& owner, std::function<void(const std::string&)> listener) {
        return submitted_.subscribe(owner, std::move(listener));
    }

private:
    friend class UiSystem;

    void setFocused(bool focused);
    /// Adds one character if the filter takes it and the limit leaves room.
    void append(char32_t character);
    void deleteLast();
    void refreshLabel();
    [[nodiscard]] int length() const;

    std::string text_;
    int characterLimit_ = 0;
    CharacterFilter filter_;
    Ref<Text> textComponent_;
    bool interactable_ = true;
    bool focused_ = false;
    Event<const std::string&> submitted_;
};

}  // namespace engine
