#include "platform/vehicle/Powertrain.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::vehicle {
namespace {

constexpr float kRpmToRadiansPerSecond = 2.0f * std::numbers::pi_v<float> / 60.0f;
// A lower gear is taken once it would run below this share of the upshift speed, far enough
// below the upshift that the gearbox never hunts between two gears.
constexpr float kDownshiftShare = 0.75f;
// The tachometer needle settles on the engine speed within about a tenth of a second.
constexpr float kRpmFollowRate = 12.0f;
// Without fuel the engine runs down at this many rpm a second.
constexpr float kStallRate = 3000.0f;

}  // namespace

float Powertrain::step(const VehicleSettings& settings, const Demand& demand, float dt) {
    const auto& ratios = settings.gearRatios;
    gear_ = std::clamp(gear_, 0, static_cast<int>(ratios.size()) - 1);
    shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
    if (!demand.running) {
        rpm_ = std::max(0.0f, rpm_ - kStallRate * dt);
        return 0.0f;
    }
    const float drive = finalDrive(settings, demand.wheelRadius);
    const float wheelBasedRpm = demand.wheelRpm * ratios[static_cast<std::size_t>(gear_)] * drive;
    rpm_ +=
        (targetRpm(settings, demand, wheelBasedRpm) - rpm_) * std::min(1.0f, kRpmFollowRate * dt);
    if (shiftLeft_ > 0.0f) {
        return 0.0f;
    }
    shiftIfDue(settings, wheelBasedRpm / settings.maxEngineRpm, demand.throttle);
    if (shiftLeft_ > 0.0f) {
        return 0.0f;
    }
    if (settings.revLimiter && wheelBasedRpm >= settings.maxEngineRpm) {
        return 0.0f;
    }
    const float engineTorque = settings.maximumTorque * torqueShare(rpm_ / settings.maxEngineRpm) *
                               demand.throttle * demand.boost;
    return engineTorque * ratios[static_cast<std::size_t>(gear_)] * drive;
}

float Powertrain::torqueShare(float rpmShare) {
    const float fromPeak = rpmShare - 0.62f;
    return std::clamp(1.0f - 1.4f * fromPeak * fromPeak, 0.45f, 1.0f);
}

float Powertrain::finalDrive(const VehicleSettings& settings, float wheelRadius) {
    const float topSpeed = settings.topSpeed / 3.6f;
    const float engineAtLimit = settings.maxEngineRpm * kRpmToRadiansPerSecond;
    return engineAtLimit * wheelRadius / (topSpeed * settings.gearRatios.back());
}

float Powertrain::airDragCoefficient(const VehicleSettings& settings) {
    const float topSpeed = settings.topSpeed / 3.6f;
    const float powerAtLimit =
        settings.maximumTorque * torqueShare(1.0f) * settings.maxEngineRpm * kRpmToRadiansPerSecond;
    return 0.5f * powerAtLimit / (topSpeed * topSpeed * topSpeed);
}

void Powertrain::shiftIfDue(const VehicleSettings& settings, float wheelShare, float throttle) {
    const auto& ratios = settings.gearRatios;
    const int top = static_cast<int>(ratios.size()) - 1;
    if (gear_ < top && throttle > 0.1f && wheelShare >= settings.gearShiftingThreshold) {
        beginShift(gear_ + 1);
        return;
    }
    if (gear_ == 0) {
        return;
    }
    // Share of the maximum engine speed in gear `g` at this road speed.
    auto shareIn = [&](int g) {
        return wheelShare * ratios[static_cast<std::size_t>(g)] /
               ratios[static_cast<std::size_t>(gear_)];
    };
    if (shareIn(gear_ - 1) >= settings.gearShiftingThreshold * kDownshiftShare) {
        return;
    }
    // Straight down to the lowest gear that does not over-rev, so a car slowed hard (or put
    // back on the road at a crawl) pulls away at once instead of one shift at a time.
    int lowest = gear_ - 1;
    while (lowest > 0 && shareIn(lowest - 1) < settings.gearShiftingThreshold * kDownshiftShare) {
        --lowest;
    }
    beginShift(lowest);
}

void Powertrain::beginShift(int gear) {
    gear_ = gear;
    shiftLeft_ = kShiftTime;
}

float Powertrain::targetRpm(const VehicleSettings& settings, const Demand& demand,
                            float wheelBasedRpm) const {
    float target = wheelBasedRpm;
    if (settings.clutchMargin && gear_ == 0 && demand.throttle > 0.0f) {
        target = std::max(target, settings.clutchingThreshold * settings.maxEngineRpm);
    }
    return std::clamp(target, kIdleRpm, settings.maxEngineRpm);
}

}  // namespace platform::vehicle
