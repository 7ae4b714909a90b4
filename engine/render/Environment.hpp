#pragma once

#include "engine/core/Color.hpp"

namespace engine {

/// What a scene looks like around its objects: ambient light, the sky's gradient, linear fog and
/// the weather the backend draws over it. Plain values with the look of a clear day.
struct Environment {
    /// The weather and time of day: the backend draws falling rain or snow over the scene.
    enum class Look { ClearDay, Night, Rain, Snow };

    /// Light that reaches every surface from all round.
    Color ambientColor{0.45f, 0.47f, 0.52f, 1.0f};
    /// The sky straight up, blended down to the horizon colour.
    Color skyTopColor{0.29f, 0.52f, 0.86f, 1.0f};
    Color skyHorizonColor{0.78f, 0.86f, 0.94f, 1.0f};
    /// Fog is clear up to `fogStart` from the camera and full at `fogEnd` and beyond.
    Color fogColor{0.78f, 0.84f, 0.9f, 1.0f};
    float fogStart = 150.0f;
    float fogEnd = 600.0f;
    Look look = Look::ClearDay;

    friend bool operator==(const Environment&, const Environment&) = default;
};

}  // namespace engine
