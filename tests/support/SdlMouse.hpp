#pragma once

#include <SDL.h>

namespace testing_support {

/// A left-button mouse event of `type` at window point (`x`, `y`), as SDL delivers one.
[[nodiscard]] inline SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

}  // namespace testing_support
