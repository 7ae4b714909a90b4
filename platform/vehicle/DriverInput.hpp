#pragma once

#include <glm/glm.hpp>

#include "engine/core/Engine.hpp"
#include "platform/vehicle/DriverBindings.hpp"
#include "platform/vehicle/VehicleInput.hpp"

namespace platform::vehicle {

// The driver's input from the devices: the keys bound in the run's DriverControls (by default
// arrows or W A S D to drive and steer, space for the handbrake, N nitrous, H horn, L high beams),
// the on-screen pedals and nitrous, and either the on-screen steering buttons or the tilt of the
// device, as the stored "ControllerType" chooses; steering scaled by the chosen sensitivity.

/// This frame's input from every device the run has; nothing held without an Input module.
[[nodiscard]] VehicleInput readDriverInput(const engine::Engine& engine);

/// The stored "ControllerType"; a value out of range reads as on-screen buttons.
[[nodiscard]] ControlType controlTypeChosen(const engine::Engine& engine);

/// True when the stored "ControllerType" asks for tilt steering (1).
[[nodiscard]] bool tiltSteeringChosen(const engine::Engine& engine);

/// Steering from an accelerometer reading in g: the device turned like a steering wheel, half a
/// g sideways for full lock, with a small dead zone around level.
[[nodiscard]] float tiltSteer(const glm::vec3& acceleration);

}  // namespace platform::vehicle
