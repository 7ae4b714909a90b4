#pragma once

#include <string_view>

#include "engine/core/Behaviour.hpp"

namespace game {

/// The lucky wheel's animator: while enabled it plays its one state, "luckywheelCark", which
/// turns its object's first child clockwise through whole turns, fast at first and easing out,
/// to rest at 0 degrees after 20 seconds of game time.
class LuckyWheelAnimator : public engine::Behaviour {
public:
    static constexpr std::string_view kSpinState = "luckywheelCark";
    static constexpr double kSpinSeconds = 20.0;
    static constexpr int kSpinTurns = 8;

    /// Plays `state` from `normalizedTime` (0 to 1); an unknown state is refused with a log line.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    /// How far the spin has gone, 0 to 1.
    [[nodiscard]] float normalizedTime() const;
    /// The turned child's angle about z, in degrees, at `normalizedTime` of the spin.
    [[nodiscard]] static float spinAngle(float normalizedTime);

protected:
    void update() override;

private:
    void turnChild() const;

    double elapsed_ = kSpinSeconds;
};

}  // namespace game
