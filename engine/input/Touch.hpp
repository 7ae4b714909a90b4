#pragma once

#include <glm/glm.hpp>

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, or the mouse's left button as touch 0. Positions are screen pixels
/// with the origin at the bottom-left and y up.
struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    /// Movement since the previous frame.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
