#pragma once

namespace platform::vehicle {

/// What the driver asks of the car in one frame.
struct VehicleInput {
    /// Accelerator, 0 to 1.
    float throttle = 0.0f;
    /// Brake pedal, 0 to 1.
    float brake = 0.0f;
    /// -1 full left to 1 full right.
    float steer = 0.0f;
    /// Locks the rear wheels.
    bool handbrake = false;
    /// Held to burn nitrous.
    bool nitrous = false;
    /// Held to sound the horn (or the siren).
    bool horn = false;
    /// Pressed this frame to switch the high beams on or off.
    bool highBeamToggle = false;
};

}  // namespace platform::vehicle
