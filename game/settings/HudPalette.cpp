/*
 * Picks between two fixed sets of good, bad and needle colours by the flag alone, holding no
 * state.
 */
#include "game/settings/HudPalette.hpp"

namespace game {

HudPalette hudPalette(bool colourBlindSafe) {
    if (colourBlindSafe) {
        return {{0.0f, 0.45f, 0.7f, 1.0f}, {0.9f, 0.6f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    }
    return {{0.2f, 0.75f, 0.3f, 1.0f}, {0.85f, 0.15f, 0.15f, 1.0f}, {0.9f, 0.1f, 0.1f, 1.0f}};
}

}  // namespace game
