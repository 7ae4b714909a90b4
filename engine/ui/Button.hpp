#pragma once

#include <functional>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace engine {

/// A UI button: click listeners, whether it can be clicked, and the hover and pressed state a
/// renderer tints it by. The UI system clicks it from the pointer; `click()` runs the listeners
/// directly.
class Button : public Component {
public:
    /// How the button should look this frame.
    enum class State { Normal, Highlighted, Pressed, Disabled };

    /// Only an interactable button takes presses and clicks from the pointer and automation.
    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    /// Adds a click listener; returns an id for `removeListener`.
    int addListener(std::function<void()> listener) {
        return clicked_.subscribe(std::move(listener));
    }
    /// Adds a click listener that lapses once `owner` is gone, so a listener bound to a
    /// behaviour never runs on a destroyed one.
    int addListener(const Object& owner, std::function<void()> listener) {
        return clicked_.subscribe(owner, std::move(listener));
    }
    /// Removes the listener `addListener` returned this id for.
    void removeListener(int id) { clicked_.unsubscribe(id); }
    /// Removes every listener.
    void removeAllListeners() { clicked_.clear(); }
    /// Runs every listener, in the order they were added.
    void click() { clicked_.raise(); }

    /// The pointer is over the button.
    [[nodiscard]] bool isHovered() const { return hovered_; }
    /// A press that began on the button is held with the pointer over it.
    [[nodiscard]] bool isPressed() const { return pointerDown_ && hovered_; }
    [[nodiscard]] State state() const;

private:
    friend class UiSystem;

    bool interactable_ = true;
    bool hovered_ = false;
    bool pointerDown_ = false;
    Event<> clicked_;
};

}  // namespace engine
