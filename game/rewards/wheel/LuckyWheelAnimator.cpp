/*
 * Runs the spin from a single elapsed time: `Play` sets it, `update` advances it and `turnChild`
 * converts it into the child's angle. Once the full time is reached `update` no longer touches the
 * child, which rests until the next `Play`.
 */
#include "game/rewards/wheel/LuckyWheelAnimator.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"

namespace game {

void LuckyWheelAnimator::Play(std::string_view state, float normalizedTime) {
    if (state != kSpinState) {
        engine::Log::warning("LuckyWheelAnimator: no state \"" + std::string(state) + "\"");
        return;
    }
    elapsed_ = std::clamp(static_cast<double>(normalizedTime), 0.0, 1.0) * kSpinSeconds;
    turnChild();
}

float LuckyWheelAnimator::normalizedTime() const {
    return static_cast<float>(std::clamp(elapsed_ / kSpinSeconds, 0.0, 1.0));
}

float LuckyWheelAnimator::spinAngle(float normalizedTime) {
    // A cubic ease-out: the wheel leaves at full speed and comes to rest without a jolt.
    const float left = 1.0f - std::clamp(normalizedTime, 0.0f, 1.0f);
    // Halfway, at 0.5, the part left is 0.5 cubed = 0.125, so 0.875 of the way is done: -2520
    // degrees, 7 of the 8 turns.
    const float travelled = 1.0f - left * left * left;
    return -360.0f * static_cast<float>(kSpinTurns) * travelled;
}

void LuckyWheelAnimator::update() {
    if (elapsed_ >= kSpinSeconds) {
        return;
    }
    // Capped so that a long frame cannot overshoot: 19.9 s plus 0.3 s ends at 20, exactly eight
    // turns.
    elapsed_ = std::min(elapsed_ + engine().clock().deltaTime(), kSpinSeconds);
    turnChild();
}

void LuckyWheelAnimator::turnChild() const {
    const auto& children = entity().children();
    if (children.empty()) {
        return;
    }
    children.front()->transform().setLocalEulerAngles({0.0f, 0.0f, spinAngle(normalizedTime())});
}

}  // namespace game
