/*
 * Looks up the car controller once, in the parents, and then sets the lamp's intensity and range
 * on each fixed step.
 */
#include "game/behaviours/VehicleLight.hpp"

#include "engine/core/Entity.hpp"
#include "engine/render/Light.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {

void VehicleLight::start() {
    carController = entity().getComponentInParent<platform::vehicle::VehicleController>();
}

void VehicleLight::fixedUpdate() {
    const auto* car = carController.get();
    auto* light = entity().getComponent<engine::Light>();
    // Without a car or a light component the step is skipped, so the lamp keeps its last values.
    if (!car || !light) {
        return;
    }
    switch (lightType) {
        case LightType::BrakeLight:
            // Intensity is twice the brake input, so half pedal, 0.5, gives 1.0.
            light->setIntensity(2.0f * car->brakeInput());
            light->setRange(0.5f);
            break;
        case LightType::Indicator:
            light->setIntensity(0.5f);
            light->setRange(1.0f);
            break;
        case LightType::HeadLight:
        case LightType::ReverseLight:
            break;
    }
}

}  // namespace game
