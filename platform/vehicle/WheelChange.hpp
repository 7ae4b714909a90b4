#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/PrefabRegistry.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace platform::vehicle {

/// Builds one rim model, at the origin, and returns its root.
using WheelModelBuilder = engine::PrefabRegistry::Builder;

/// Fits the rim `builder` makes to every wheel of the car: each wheel model's own mesh is
/// hidden, its children not tagged "caliper" are switched off (the calipers stay in sight), a
/// rim fitted by an earlier change is removed, and a new rim is made the model's child at its
/// position and rotation. Then the car is woken, so it settles on its new wheels.
void changeWheels(VehicleController& controller, const WheelModelBuilder& builder);

/// The largest half-size of the render bounds of the rim `builder` makes, trails and particles
/// left out: the radius its wheel colliders should take. The measured rim is removed again.
[[nodiscard]] float largestBoundsExtent(engine::Engine& engine, const WheelModelBuilder& builder);

}  // namespace platform::vehicle
