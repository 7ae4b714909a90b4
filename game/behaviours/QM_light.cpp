/*
 * Looks up the vehicle above and the light beside it on each fixed step; if either is missing, the
 * light keeps its state.
 */
#include "game/behaviours/QM_light.hpp"

#include "engine/core/Entity.hpp"
#include "engine/render/Light.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {

void QM_light::fixedUpdate() {
    const auto* car = entity().getComponentInParent<platform::vehicle::VehicleController>();
    auto* light = entity().getComponent<engine::Light>();
    if (!car || !light) {
        return;
    }
    light->setEnabled(car->brakeInput() > 0.0f);
}

}  // namespace game
