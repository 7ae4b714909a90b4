#pragma once

#include "platform/vehicle/VehicleSettings.hpp"

namespace platform::vehicle {

/// The engine and its automatic gearbox: engine speed from the driven wheels, shifts with their
/// torque cut, and the drive torque that reaches the wheels. The final drive follows the top
/// speed, so top gear meets the rev limit exactly at top speed whatever the wheels and upgrades.
class Powertrain {
public:
    /// What the engine is asked to do in one fixed step.
    struct Demand {
        /// Pedal after the top-speed governor, 0 to 1.
        float throttle = 0.0f;
        /// Mean speed of the driven wheels, revolutions per minute (either direction).
        float wheelRpm = 0.0f;
        /// Mean radius of the driven wheels, metres.
        float wheelRadius = 0.35f;
        /// Torque factor of nitrous and turbo, 1 without them.
        float boost = 1.0f;
        /// A stopped engine gives nothing and runs down.
        bool running = true;
    };

    /// Engine speed at idle.
    static constexpr float kIdleRpm = 800.0f;
    /// Seconds a shift keeps the clutch open.
    static constexpr float kShiftTime = 0.25f;

    /// Advances one step of `dt` seconds and returns the drive torque summed over the driven
    /// wheels, newton metres.
    [[nodiscard]] float step(const VehicleSettings& settings, const Demand& demand, float dt);

    /// 0-based gear; the gearbox has no reverse.
    [[nodiscard]] int gear() const { return gear_; }
    /// Engine speed, rpm; idle at rest, 0 once a stopped engine has run down.
    [[nodiscard]] float rpm() const { return rpm_; }
    /// 1 as a shift begins, falling to 0 as the new gear takes hold; 0 between shifts.
    [[nodiscard]] float gearAction() const { return shiftLeft_ / kShiftTime; }

    /// Share of the peak torque the engine gives at this share of its maximum speed.
    [[nodiscard]] static float torqueShare(float rpmShare);
    /// The ratio between the gearbox output and the wheels.
    [[nodiscard]] static float finalDrive(const VehicleSettings& settings, float wheelRadius);
    /// Air drag per squared metre per second that takes half of top gear's pull at top speed,
    /// so every car reaches its top speed and the last stretch to it tapers.
    [[nodiscard]] static float airDragCoefficient(const VehicleSettings& settings);

private:
    void shiftIfDue(const VehicleSettings& settings, float wheelShare, float throttle);
    void beginShift(int gear);
    [[nodiscard]] float targetRpm(const VehicleSettings& settings, const Demand& demand,
                                  float wheelBasedRpm) const;

    int gear_ = 0;
    float rpm_ = 0.0f;
    float shiftLeft_ = 0.0f;
};

}  // namespace platform::vehicle
