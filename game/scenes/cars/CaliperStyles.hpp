#pragma once

#include <array>
#include <string_view>

#include "engine/core/Color.hpp"

namespace game {

/// A brake-caliper style: its name in the shop and its colour on the car.
struct CaliperStyle {
    std::string_view name;
    engine::Color color;
};

/// The caliper styles every car carries, style k being child k of each caliper group.
inline constexpr std::array<CaliperStyle, 6> kCaliperStyles{{
    {"SILVER", {0.7f, 0.7f, 0.72f, 1.0f}},
    {"RED", {0.85f, 0.05f, 0.05f, 1.0f}},
    {"YELLOW", {1.0f, 0.8f, 0.0f, 1.0f}},
    {"BLUE", {0.05f, 0.3f, 0.9f, 1.0f}},
    {"GREEN", {0.1f, 0.7f, 0.2f, 1.0f}},
    {"ORANGE", {1.0f, 0.45f, 0.0f, 1.0f}},
}};

}  // namespace game
