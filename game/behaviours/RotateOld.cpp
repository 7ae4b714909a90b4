/*
 * Keeps the angles in a field and writes them back each frame, scaled by frame time.
 */
#include "game/behaviours/RotateOld.hpp"

#include "engine/core/Engine.hpp"

namespace game {

void RotateOld::start() {
    angle = transform().eulerAngles();
}

void RotateOld::update() {
    angle.y += engine().clock().deltaTime() * kDegreesPerSecond;
    transform().setEulerAngles(angle);
}

}  // namespace game
