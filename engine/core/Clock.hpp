#pragma once

#include <cstdint>

namespace engine {

/// The engine's time: scaled and unscaled game time, real time, fixed steps and the frame count.
/// Fixed time is an integer step count times `kFixedDelta`, never a sum of float deltas.
class Clock {
public:
    static constexpr double kFixedDelta = 0.02;
    static constexpr double kMaxRealDelta = 0.333;
    static constexpr int kMaxFixedStepsPerFrame = 8;

    /// Starts a frame that follows `realDelta` seconds of real time; returns the number of fixed
    /// steps now due (at most `kMaxFixedStepsPerFrame`; the surplus is dropped so a slow frame
    /// never snowballs).
    int beginFrame(double realDelta);
    /// Enters fixed step `step` (0-based) of those returned by `beginFrame`.
    void enterFixedStep(int step);
    /// Leaves the fixed steps; `deltaTime` and `time` are the frame's again.
    void leaveFixedSteps();

    /// Scaled game time in seconds (the fixed step's time inside fixed steps).
    [[nodiscard]] double time() const { return inFixedStep_ ? fixedTime() : time_; }
    /// Scaled delta of this frame (the fixed delta inside fixed steps).
    [[nodiscard]] float deltaTime() const;
    [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
    [[nodiscard]] float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    /// Real seconds since start, uncapped.
    [[nodiscard]] double realtimeSinceStartup() const { return realTime_; }
    [[nodiscard]] float fixedDeltaTime() const { return static_cast<float>(kFixedDelta); }
    [[nodiscard]] double fixedTime() const {
        return static_cast<double>(fixedSteps_) * kFixedDelta;
    }
    [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }

    [[nodiscard]] float timeScale() const { return timeScale_; }
    /// 0 pauses scaled time, fixed steps and scaled waits; negative values are treated as 0.
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    [[nodiscard]] std::int64_t frameCount() const { return frameCount_; }

    /// The frame-rate cap a windowed runner honours; -1 means uncapped.
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    double time_ = 0.0;
    double delta_ = 0.0;
    double unscaledTime_ = 0.0;
    double unscaledDelta_ = 0.0;
    double realTime_ = 0.0;
    std::int64_t fixedSteps_ = 0;
    std::int64_t firstStepOfFrame_ = 0;
    bool inFixedStep_ = false;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace engine
