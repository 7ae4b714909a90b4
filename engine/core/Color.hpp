#pragma once

namespace engine {

/// A linear RGBA colour with float channels, as materials, images and stored colours use it.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
