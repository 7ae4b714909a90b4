#include "platform/vehicle/DriverInput.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/vehicle/StoredKeys.hpp"
#include "platform/vehicle/VehicleTouchControls.hpp"

namespace platform::vehicle {
namespace {

constexpr float kTiltDeadZone = 0.05f;
constexpr float kTiltFullLock = 0.5f;

float held(const engine::Input& input, engine::Key a, engine::Key b) {
    return input.getKey(a) || input.getKey(b) ? 1.0f : 0.0f;
}

void readKeyboard(const engine::Input& input, VehicleInput& in) {
    using engine::Key;
    in.throttle = held(input, Key::Up, Key::W);
    in.brake = held(input, Key::Down, Key::S);
    in.steer = held(input, Key::Right, Key::D) - held(input, Key::Left, Key::A);
    in.handbrake = input.getKey(Key::Space);
    in.nitrous = input.getKey(Key::N);
    in.horn = input.getKey(Key::H);
    in.highBeamToggle = input.getKeyDown(Key::L);
}

void readTouch(const VehicleTouchControls& controls, bool tilt, VehicleInput& in) {
    in.throttle = std::max(in.throttle, controls.gasHeld() ? 1.0f : 0.0f);
    in.brake = std::max(in.brake, controls.brakeHeld() ? 1.0f : 0.0f);
    if (!tilt) {
        in.steer +=
            (controls.steerRightHeld() ? 1.0f : 0.0f) - (controls.steerLeftHeld() ? 1.0f : 0.0f);
    }
}

}  // namespace

VehicleInput readDriverInput(const engine::Engine& engine) {
    VehicleInput in;
    const auto* input = engine.findModule<engine::Input>();
    if (!input) {
        return in;
    }
    readKeyboard(*input, in);
    const bool tilt = tiltSteeringChosen(engine);
    if (const auto* controls = VehicleTouchControls::active(engine)) {
        readTouch(*controls, tilt, in);
    }
    if (tilt) {
        in.steer += tiltSteer(input->acceleration());
    }
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return in;
}

bool tiltSteeringChosen(const engine::Engine& engine) {
    auto* store = engine.findModule<engine::StoreModule>();
    return store && store->store().getInt(kControllerTypeKey, 0) != 0;
}

float tiltSteer(const glm::vec3& acceleration) {
    const float sideways = std::isfinite(acceleration.x) ? acceleration.x : 0.0f;
    const float beyondDeadZone = std::max(0.0f, std::abs(sideways) - kTiltDeadZone);
    const float share = std::min(1.0f, beyondDeadZone / (kTiltFullLock - kTiltDeadZone));
    return std::copysign(share, sideways);
}

}  // namespace platform::vehicle
