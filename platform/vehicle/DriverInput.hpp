#pragma once

#include <glm/glm.hpp>

#include "engine/core/Engine.hpp"
#include "platform/vehicle/VehicleInput.hpp"

namespace platform::vehicle {

// The driver's input from the devices: the keyboard (arrows or W A S D to drive and steer, space
// for the handbrake, N nitrous, H horn, L high beams), the on-screen pedals, and either the
// on-screen steering buttons or the tilt of the device, as the stored "ControllerType" chooses.

/// This frame's input from every device the run has; nothing held without an Input module.
[[nodiscard]] VehicleInput readDriverInput(const engine::Engine& engine);

/// True when the stored "ControllerType" asks for tilt steering (any value but 0).
[[nodiscard]] bool tiltSteeringChosen(const engine::Engine& engine);

/// Steering from an accelerometer reading in g: the device turned like a steering wheel, half a
/// g sideways for full lock, with a small dead zone around level.
[[nodiscard]] float tiltSteer(const glm::vec3& acceleration);

}  // namespace platform::vehicle
