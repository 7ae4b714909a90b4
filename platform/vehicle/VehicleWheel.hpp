#pragma once

#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace platform::vehicle {

/// One wheel of a car: the collider that simulates it and the model that shows it. The model is
/// moved to the collider's pose every frame, so it should not be a child of the collider.
struct VehicleWheel {
    engine::Ref<engine::WheelCollider> collider;
    engine::Ref<engine::Entity> model;
};

}  // namespace platform::vehicle
