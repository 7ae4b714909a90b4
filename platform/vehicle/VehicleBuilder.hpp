#pragma once

#include "engine/core/Engine.hpp"
#include "platform/vehicle/VehicleBlueprint.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace platform::vehicle {

/// Builds a complete car as `blueprint` describes it and returns its controller: a root with the
/// rigid body and the controller, and below it "Chassis" (the body's box collider), "Center Of
/// Mass", "Wheel Colliders" and "Wheel Models" (FL, FR, RL, RR each), and "Lights" with two
/// headlights and two brake lights. The car is not placed; set the root's position after.
VehicleController& buildVehicle(engine::Engine& engine, const VehicleBlueprint& blueprint);

}  // namespace platform::vehicle
