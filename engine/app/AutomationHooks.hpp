#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Entity;

/// What automation needs of the modules a run has (input, UI, a window); a hook left empty makes
/// its commands fail with a clear message.
struct AutomationHooks {
    /// Presses and releases the button at this entity; false when it is not an active,
    /// interactable button.
    std::function<bool(Entity&)> click;
    /// Presses and releases at a point in pixels of the reference resolution from the top-left
    /// corner, through the UI's hit testing; false with a reason in `error` when it cannot.
    std::function<bool(float x, float y, std::string& error)> tap;
    /// Types text into the text field that has the focus; false with a reason in `error` when
    /// none has it.
    std::function<bool(const std::string& text, std::string& error)> type;
    /// Presses (true) or lifts (false) the pointer at a point in pixels of the reference
    /// resolution, through the UI's hit testing; false with a reason in `error` when it cannot.
    std::function<bool(float x, float y, bool down, std::string& error)> touch;
    /// Moves the pressed pointer to a point in pixels of the reference resolution, dragging;
    /// false with a reason in `error` when it cannot.
    std::function<bool(float x, float y, std::string& error)> dragTo;
    /// Injects a key change by name; false for an unknown key name.
    std::function<bool(const std::string& key, bool down)> key;
    /// The text shown by the entity, if it shows one.
    std::function<std::optional<std::string>(Entity&)> textOf;
    /// Saves a screenshot; false with a reason in `error` when this run has no window.
    std::function<bool(const std::string& file, std::string& error)> screenshot;
};

}  // namespace engine
