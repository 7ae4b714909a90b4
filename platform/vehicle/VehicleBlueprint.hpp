#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/vehicle/VehicleSettings.hpp"

namespace platform::vehicle {

/// The shape of a car for `buildVehicle`: body, axles, wheels and suspension, in metres and
/// kilograms, measured from the car's origin at the height of the wheel mounts, +z forward.
struct VehicleBlueprint {
    std::string name = "Car";
    float mass = 1250.0f;
    /// Full size of the body's collision box.
    glm::vec3 bodySize{1.8f, 1.0f, 4.2f};
    /// Height of the body box's centre above the wheel mounts.
    float bodyHeight = 0.45f;
    /// Height of the centre of mass; below the mounts keeps the car on its wheels.
    float centerOfMassHeight = -0.15f;
    float halfTrack = 0.8f;
    float frontAxle = 1.3f;
    float rearAxle = -1.3f;
    float wheelRadius = 0.34f;
    float suspensionDistance = 0.2f;
    float spring = 40000.0f;
    float damper = 4000.0f;
    /// Tyre grip against the load, along and across the rolling direction.
    float forwardGrip = 1.3f;
    float sidewaysGrip = 1.3f;
    /// Physics layer of the body.
    int layer = 0;
    VehicleSettings settings;
};

}  // namespace platform::vehicle
