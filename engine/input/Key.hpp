#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// A keyboard key. The names that scripts and bindings use are those of `keyName`.
enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count  ///< the number of keys, not a key
};

/// How many keys there are.
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key with this name ("escape", "left shift", "a", "7", "f11"), or nothing for an unknown
/// name. Names are lower case, as `keyName` gives them.
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
/// The name of a key; "" for `Key::Count`.
[[nodiscard]] std::string_view keyName(Key key);

}  // namespace engine
