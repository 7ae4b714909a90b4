#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "template/animations/AnimationSound.hpp"

namespace engine {
class Text;
}

namespace racing {

class KV_ButtonSlideAnimation;

/// A results label that counts up to the number it shows. On "GetNumber" it takes the number in
/// its Text as its target and shows "0"; once its row (the slide animation on this entity or a
/// parent) has arrived, it counts towards the target in real time with the counting sound, shown
/// with no decimals, and ends showing the target with no decimals.
class KV_CountAnimation : public engine::Behaviour {
public:
    /// Takes the counting sound from the template properties.
    KV_CountAnimation();

    static constexpr std::string_view kGetNumberMessage = "GetNumber";
    /// Counting speed, in units of the label per second of real time.
    static constexpr double kUnitsPerSecond = 1500.0;
    /// How near the target the count must come to stop on it.
    static constexpr double kStopDistance = 0.05;

    /// What "GetNumber" does: reads the target from the label and starts over from 0. A label
    /// that is not a number counts to 0, with a log line. A label still showing this count's own
    /// figure keeps its target, so a repeated "GetNumber" does not count to a half-counted value.
    void GetNumber();

    /// The number the label counts to; 0 before any "GetNumber".
    [[nodiscard]] double target() const { return target_.value_or(0.0); }
    /// True until the label shows its target, from "GetNumber" on.
    [[nodiscard]] bool counting() const { return phase_ != Phase::Done; }

protected:
    void awake() override;
    void update() override;

private:
    enum class Phase { Done, WaitingForRow, Counting };

    [[nodiscard]] double readTarget(const engine::Text& label) const;
    [[nodiscard]] bool rowArrived() const;
    void count(double deltaTime);
    void show(double value);

    Phase phase_ = Phase::Done;
    engine::Ref<engine::Text> label_;
    engine::Ref<KV_ButtonSlideAnimation> row_;
    std::optional<double> target_;
    double current_ = 0.0;
    std::string shown_;  // the text this count last wrote
    AnimationSound sound_;
};

}  // namespace racing
