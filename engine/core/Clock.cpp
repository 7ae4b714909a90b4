/*
 * Turns real frame times into scaled time and a count of fixed steps. A frame calls beginFrame,
 * then enterFixedStep for each step returned, then leaveFixedSteps.
 */
#include "engine/core/Clock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

int Clock::beginFrame(double realDelta) {
    realDelta = std::max(realDelta, 0.0);
    realTime_ += realDelta;
    unscaledDelta_ = std::min(realDelta, kMaxRealDelta);
    unscaledTime_ += unscaledDelta_;
    delta_ = unscaledDelta_ * timeScale_;
    time_ += delta_;
    ++frameCount_;

    // A tiny epsilon keeps a step that is due at exactly this time from slipping a frame.
    const auto due = static_cast<std::int64_t>(std::floor(time_ / kFixedDelta + 1e-9));
    auto steps = due - fixedSteps_;
    if (steps > kMaxFixedStepsPerFrame) {
        // Skips the surplus: with 12 steps due and none done, the count jumps to 4 and 8 run.
        fixedSteps_ = due - kMaxFixedStepsPerFrame;
        steps = kMaxFixedStepsPerFrame;
    }
    firstStepOfFrame_ = fixedSteps_;
    return static_cast<int>(std::max<std::int64_t>(steps, 0));
}

void Clock::enterFixedStep(int step) {
    inFixedStep_ = true;
    // Counts the step as done on entry, so fixedTime is the step's end time.
    fixedSteps_ = firstStepOfFrame_ + step + 1;
}

void Clock::leaveFixedSteps() {
    inFixedStep_ = false;
}

float Clock::deltaTime() const {
    return static_cast<float>(inFixedStep_ ? kFixedDelta : delta_);
}

}  // namespace engine
