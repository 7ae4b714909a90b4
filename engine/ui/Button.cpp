/*
 * Derives the button's look from its flags: disabled outranks pressed, and pressed outranks
 * hovered.
 */
#include "engine/ui/Button.hpp"

namespace engine {

Button::State Button::state() const {
    if (!interactable_) {
        return State::Disabled;
    }
    if (isPressed()) {
        return State::Pressed;
    }
    return hovered_ ? State::Highlighted : State::Normal;
}

}  // namespace engine
