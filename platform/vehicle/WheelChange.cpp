/*
 * Swaps the rims of a car and measures a rim model. For each wheel the old look is cleared first,
 * then a new rim is built and marked with FittedRim. The mark lets the next change tell a rim it
 * must destroy from an original part it only switches off. Clearing has to come first, or it would
 * destroy the rim just fitted.
 */
#include "platform/vehicle/WheelChange.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "platform/vehicle/FittedRim.hpp"

namespace platform::vehicle {
namespace {

constexpr std::string_view kCaliperTag = "caliper";

void clearWheelModel(engine::Engine& engine, engine::Entity& model) {
    for (engine::MeshRenderer* renderer : model.getComponents<engine::MeshRenderer>()) {
        renderer->setEnabled(false);
    }
    // Copied: destroying a child must not disturb the walk.
    const std::vector<engine::Entity*> children = model.children();
    for (engine::Entity* child : children) {
        // Tested before the tag, so a fitted rim is destroyed even if it is tagged as a caliper.
        if (child->getComponent<FittedRim>()) {
            engine.destroy(*child);
        } else if (!child->compareTag(kCaliperTag)) {
            child->setActive(false);
        }
    }
}

void fitRim(engine::Engine& engine, engine::Entity& model, const WheelModelBuilder& builder) {
    engine::Engine::ConstructionScope scope(engine);
    engine::Entity& rim = builder(engine);
    rim.addComponent<FittedRim>();
    rim.setParent(&model, false);
    rim.transform().setPosition(model.transform().position());
    rim.transform().setRotation(model.transform().rotation());
}

}  // namespace

void changeWheels(VehicleController& controller, const WheelModelBuilder& builder) {
    if (!builder) {
        engine::Log::warning("Vehicle " + controller.entity().name() +
                             ": no wheel model to change to");
        return;
    }
    engine::Engine& engine = controller.engine();
    for (const VehicleWheel& wheel : controller.allWheels()) {
        engine::Entity* model = wheel.model.get();
        // A wheel without a model is passed over; the others still get their rims.
        if (!model) {
            continue;
        }
        clearWheelModel(engine, *model);
        fitRim(engine, *model, builder);
    }
    controller.clearSleeping();
}

float largestBoundsExtent(engine::Engine& engine, const WheelModelBuilder& builder) {
    if (!builder) {
        return 0.0f;
    }
    engine::Entity* probe = nullptr;
    {
        engine::Engine::ConstructionScope scope(engine);
        probe = &builder(engine);
    }
    // Measured while the probe still exists; only the number is kept.
    const float extent = engine::largestBoundsExtent(*probe);
    probe->setActive(false);
    engine.destroy(*probe);
    return extent;
}

}  // namespace platform::vehicle
