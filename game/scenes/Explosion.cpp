/*
 * Drives the explosion's growth, fading and removal from one progress value; halfway, at 1.25
 * seconds, the scale is 5 and the light's intensity 3.
 */
#include "game/scenes/Explosion.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/render/Light.hpp"

namespace game {

void Explosion::update() {
    age_ += engine().clock().unscaledDeltaTime();
    // Capped at 1, so a long frame can't overshoot the scale or make the intensity negative.
    const float t = std::min(age_ / kLifetime, 1.0f);
    transform().setLocalScale(glm::vec3(1.0f + (kMaxScale - 1.0f) * t));
    if (auto* light = glow.get()) {
        light->setIntensity(6.0f * (1.0f - t));
    }
    if (t >= 1.0f) {
        engine().destroy(entity());
    }
}

}  // namespace game
