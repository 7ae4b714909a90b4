/*
 * Each update turns an off-centre stick or pressed trigger into an input override on the car, and
 * driving_ records that the override is this behaviour's own, so letGo never clears another
 * driver's.
 */
#include "apps/rushline/GamepadDriver.hpp"

#include <algorithm>

#include "engine/core/Entity.hpp"
#include "platform/vehicle/DriverInput.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace rushline {

void GamepadDriver::update() {
    auto* car = entity().getComponent<platform::vehicle::VehicleController>();
    if (!car || !reading_) {
        return;
    }
    const auto& pad = *reading_;
    const bool active = pad.steer != 0.0f || pad.throttle > 0.0f || pad.brake > 0.0f;
    // Another driver program (the autopilot) keeps the wheel.
    if (!active || (car->hasInputOverride() && !driving_)) {
        letGo();
        return;
    }
    // The other devices give the base: the stick replaces their steering, while the stronger pedal
    // wins, so a key's throttle of 1.0 beats a trigger at 0.4.
    platform::vehicle::VehicleInput input = platform::vehicle::readDriverInput(engine());
    if (pad.steer != 0.0f) {
        input.steer = pad.steer;
    }
    input.throttle = std::max(input.throttle, pad.throttle);
    input.brake = std::max(input.brake, pad.brake);
    car->setInputOverride(input);
    driving_ = true;
}

void GamepadDriver::onDisable() {
    letGo();
}

void GamepadDriver::letGo() {
    if (!driving_) {
        return;
    }
    driving_ = false;
    if (auto* car = entity().getComponent<platform::vehicle::VehicleController>()) {
        car->clearInputOverride();
    }
}

}  // namespace rushline
