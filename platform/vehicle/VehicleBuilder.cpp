/*
 * Assembles a car from a blueprint as a tree of entities under one root, then hands the parts to
 * the controller that drives them. Wheels come in pairs: a collider that the physics works with
 * and a separate model entity that the controller later places on it, both starting at the same
 * mount point. Local helpers build one wheel, one lamp and the whole light set; buildVehicle calls
 * them inside a construction scope and passes the results on through the controller's setters.
 */
#include "platform/vehicle/VehicleBuilder.hpp"

#include <array>
#include <string>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Light.hpp"

namespace platform::vehicle {
namespace {

struct Corner {
    const char* name;
    float side;
    bool front;
};

// The order matters: buildVehicle passes the built wheels to setWheels by index, as front left,
// front right, rear left, rear right.
constexpr std::array<Corner, 4> kCorners = {Corner{"FL", -1.0f, true}, Corner{"FR", 1.0f, true},
                                            Corner{"RL", -1.0f, false}, Corner{"RR", 1.0f, false}};

VehicleWheel buildWheel(engine::Engine& engine, const VehicleBlueprint& blueprint,
                        const Corner& corner, engine::Entity& colliders, engine::Entity& models) {
    // With the default blueprint FL mounts at (-0.8, 0, 1.3) and RR at (0.8, 0, -1.3); height 0 is
    // the level that bodyHeight and centerOfMassHeight are measured from.
    const glm::vec3 mount(corner.side * blueprint.halfTrack, 0.0f,
                          corner.front ? blueprint.frontAxle : blueprint.rearAxle);
    engine::Entity& holder = engine.createEntity(corner.name, &colliders);
    holder.transform().setLocalPosition(mount);
    auto& collider = holder.addComponent<engine::WheelCollider>();
    collider.setRadius(blueprint.wheelRadius);
    collider.setSuspensionDistance(blueprint.suspensionDistance);
    collider.setSpring(blueprint.spring);
    collider.setDamper(blueprint.damper);
    collider.setForwardFriction(blueprint.forwardGrip);
    collider.setSidewaysFriction(blueprint.sidewaysGrip);
    engine::Entity& model = engine.createEntity(corner.name, &models);
    model.transform().setLocalPosition(mount);
    return {&collider, &model};
}

engine::Entity& buildLamp(engine::Engine& engine, engine::Entity& lights, std::string name,
                          const glm::vec3& position, bool facingBack) {
    engine::Entity& lamp = engine.createEntity(std::move(name), &lights);
    lamp.transform().setLocalPosition(position);
    // Half a turn about the vertical axis makes a lamp at the back look along -z, away from the
    // car.
    if (facingBack) {
        lamp.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    return lamp;
}

void buildLights(engine::Engine& engine, const VehicleBlueprint& blueprint, engine::Entity& root,
                 VehicleController& controller) {
    engine::Entity& lights = engine.createEntity("Lights", &root);
    // The lamps sit on the end faces of the body box: the default width of 1.8 and length of 4.2
    // put them at x = ±0.63, y = 0.45 and z = ±2.1.
    const float halfLength = 0.5f * blueprint.bodySize.z;
    const float x = 0.35f * blueprint.bodySize.x;
    const float y = blueprint.bodyHeight;
    std::vector<engine::Entity*> headlights;
    for (float side : {-1.0f, 1.0f}) {
        engine::Entity& lamp =
            buildLamp(engine, lights, side < 0.0f ? "Headlight L" : "Headlight R",
                      {side * x, y, halfLength}, false);
        auto& light = lamp.addComponent<engine::Light>();
        light.setType(engine::Light::Type::Spot);
        // Starts dark; the controller's updateHeadlights enables it once a beam is switched on and
        // sets its colour, intensity and range.
        light.setEnabled(false);
        headlights.push_back(&lamp);
    }
    std::vector<engine::Entity*> brakeLights;
    for (float side : {-1.0f, 1.0f}) {
        brakeLights.push_back(&buildLamp(engine, lights,
                                         side < 0.0f ? "Brakelight L" : "Brakelight R",
                                         {side * x, y, -halfLength}, true));
    }
    controller.setHeadlights(headlights);
    controller.setBrakeLights(brakeLights);
}

}  // namespace

VehicleController& buildVehicle(engine::Engine& engine, const VehicleBlueprint& blueprint) {
    // Everything awakes together once the car is whole, so the controller finds all its parts.
    engine::Engine::ConstructionScope scope(engine);
    engine::Entity& root = engine.createEntity(blueprint.name);
    root.setLayer(blueprint.layer);
    auto& body = root.addComponent<engine::RigidBody>();
    body.setMass(blueprint.mass);
    auto& controller = root.addComponent<VehicleController>();
    controller.setSettings(blueprint.settings);

    engine::Entity& chassis = engine.createEntity("Chassis", &root);
    chassis.setLayer(blueprint.layer);
    auto& shell = chassis.addComponent<engine::BoxCollider>();
    shell.setCenter({0.0f, blueprint.bodyHeight, 0.0f});
    shell.setSize(blueprint.bodySize);
    controller.setChassis(&chassis);

    engine::Entity& centerOfMass = engine.createEntity("Center Of Mass", &root);
    centerOfMass.transform().setLocalPosition({0.0f, blueprint.centerOfMassHeight, 0.0f});
    // The controller looks up its body in awake, which has not run yet, so the point is stored
    // here and applied there.
    controller.setCenterOfMassPoint(&centerOfMass);

    engine::Entity& colliders = engine.createEntity("Wheel Colliders", &root);
    engine::Entity& models = engine.createEntity("Wheel Models", &root);
    std::array<VehicleWheel, 4> wheels;
    for (std::size_t i = 0; i < kCorners.size(); ++i) {
        wheels[i] = buildWheel(engine, blueprint, kCorners[i], colliders, models);
    }
    controller.setWheels(wheels[0], wheels[1], wheels[2], wheels[3]);
    buildLights(engine, blueprint, root, controller);
    return controller;
}

}  // namespace platform::vehicle
