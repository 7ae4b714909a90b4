#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Color.hpp"
#include "platform/vehicle/DrivetrainMode.hpp"

namespace platform::vehicle {

/// What makes one car drive unlike another. The defaults are a lively hatchback: 180 km/h, about
/// five seconds from 0 to 100 km/h.
struct VehicleSettings {
    /// km/h; the car never goes faster, nitrous included.
    float topSpeed = 180.0f;
    /// Newton metres at the crank at the peak of the torque curve.
    float maximumTorque = 250.0f;
    /// Engine speed of the rev limiter, rpm.
    float maxEngineRpm = 7000.0f;
    /// First gear first; each lower than the one before.
    std::vector<float> gearRatios = {3.3f, 2.25f, 1.65f, 1.3f, 1.05f, 0.85f};
    /// Share of `maxEngineRpm` at which the automatic gearbox shifts up.
    float gearShiftingThreshold = 0.85f;
    /// Share of `maxEngineRpm` the slipping clutch holds the engine at while pulling away.
    float clutchingThreshold = 0.35f;
    DrivetrainMode drivetrain = DrivetrainMode::AWD;

    /// Newton metres of brake on each wheel at full pedal.
    float maximumBrake = 2500.0f;
    /// Degrees of steering lock at a standstill; at speed the lock shrinks (see
    /// `steeringSensitivity`).
    float maximumSteerAngle = 35.0f;
    /// How quickly the wheels follow the steering input and how firmly yaw and sideslip are held
    /// (0 none; upgrades reach 4).
    float steeringAssist = 1.0f;
    /// Extra deceleration on the brake pedal, about 1 m/s² per unit (upgrades reach 4).
    float brakingAssist = 1.0f;
    /// Newtons per unit of suspension compression difference across an axle.
    float antiRollStiffness = 9000.0f;

    /// Anti-lock brakes: each wheel brakes a little below what its tyre can hold, so it still
    /// steers.
    bool abs = true;
    /// Stability control: yaw that the steering does not ask for is damped.
    bool esp = true;
    /// Traction control: a driven wheel that spins gets less torque.
    bool tcs = true;
    /// Steering helper: a sliding rear axle is pulled back in line.
    bool steeringHelper = true;
    /// The exhaust shows flames on shifts (a look the car's renderer may use).
    bool exhaustFlame = false;
    /// The steering lock shrinks with speed so that full lock asks the same cornering grip at
    /// every speed; off, full lock is `maximumSteerAngle` at any speed.
    bool steeringSensitivity = true;
    /// The engine cuts its torque at `maxEngineRpm`.
    bool revLimiter = true;
    /// The clutch slips while pulling away in first gear, so the car launches on torque.
    bool clutchMargin = true;

    /// The car has nitrous: held on its key it adds torque while the reserve lasts.
    bool nitrousEnabled = false;
    /// The car has a turbo: more torque all the time.
    bool turboEnabled = false;

    engine::Color headlightsColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color wheelsSmokeColor{1.0f, 1.0f, 1.0f, 1.0f};
};

/// `wanted` with every value that is out of range (or not a number) replaced by the one in
/// `current`, each logged in one line naming `owner` and the value.
[[nodiscard]] VehicleSettings validatedSettings(const VehicleSettings& wanted,
                                                const VehicleSettings& current,
                                                std::string_view owner);

}  // namespace platform::vehicle
