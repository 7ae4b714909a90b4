#pragma once

#include <optional>

#include <SDL.h>

#include "engine/input/Key.hpp"

namespace engine {

/// The engine key at this physical key position, or nothing for keys the engine has no name for.
[[nodiscard]] std::optional<Key> keyFromScancode(SDL_Scancode scancode);

}  // namespace engine
