/*
 * Maps SDL scancodes to engine keys. keyFromScancode converts the runs that both enumerations
 * number in the same order by offset and leaves everything else to the switch in namedKey, which
 * yields nothing for a key the engine lacks.
 */
#include "engine/input/sdl/SdlKeys.hpp"

namespace engine {
namespace {

// The distance between two keys, one less than the number of keys from first to last.
constexpr int keySpan(Key first, Key last) {
    return static_cast<int>(last) - static_cast<int>(first);
}

std::optional<Key> namedKey(SDL_Scancode scancode) {
    switch (scancode) {
        // SDL places 0 after 9 while the engine places Digit0 before Digit1, so 0 cannot join the
        // offset conversion of the other digits.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        // Keypad Enter shares a key with Return, so bindings cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        // The system back button, as on Android, acts as Escape.
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Key> keyFromScancode(SDL_Scancode scancode) {
    // SDL numbers letters, digits 1-9 and F1-F12 consecutively, as the engine does.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        // The offset within SDL's run is added to the engine's first key: SDL_SCANCODE_C lies 2
        // past SDL_SCANCODE_A and gives Key::C.
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    }
    // Inserting or removing a key inside one of these runs in Key would shift the offsets, so the
    // build stops here instead. Reordering within a run is not caught.
    static_assert(keySpan(Key::A, Key::Z) == 25 && keySpan(Key::Digit1, Key::Digit9) == 8 &&
                  keySpan(Key::F1, Key::F12) == 11);
    return namedKey(scancode);
}

}  // namespace engine
