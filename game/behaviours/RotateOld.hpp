#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"

namespace game {

/// A turntable: turns its object about the vertical at 100 degrees a second, keeping its
/// starting pitch and roll.
class RotateOld : public engine::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    glm::vec3 angle{0.0f};

protected:
    void start() override;
    void update() override;
};

}  // namespace game
