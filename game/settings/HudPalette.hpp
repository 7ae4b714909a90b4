#pragma once

#include "engine/core/Color.hpp"

namespace game {

/// The colours that carry meaning on the HUD and in the menu: met or won, not met or lost, and
/// the rev counter's needle. The colour-blind-safe set keeps them apart for every common kind
/// of colour blindness (blue against orange, as in the Okabe-Ito palette), never red against
/// green.
struct HudPalette {
    engine::Color good;
    engine::Color bad;
    engine::Color needle;
};

/// The palette in force: the usual one, or the colour-blind-safe one.
[[nodiscard]] HudPalette hudPalette(bool colourBlindSafe);

}  // namespace game
