#pragma once

#include <array>

#include "engine/core/Color.hpp"

namespace game {

/// The garage's paint palette, numbered 0 to 10 in the order of `keys::kPaintColorNames`
/// (White to Pink); alpha is always 1.
inline constexpr std::array<engine::Color, 11> kPaintPalette = {{
    {1.0f, 1.0f, 1.0f, 1.0f},
    {0.22f, 0.22f, 0.22f, 1.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.75f, 0.0f, 1.0f},
    {1.0f, 0.35f, 0.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
    {0.4f, 0.0f, 0.4f, 1.0f},
    {0.0f, 0.65f, 0.0f, 1.0f},
    {0.0f, 0.65f, 0.95f, 1.0f},
    {0.0f, 0.17f, 0.3f, 1.0f},
    {1.0f, 0.0f, 0.5f, 1.0f},
}};

}  // namespace game
