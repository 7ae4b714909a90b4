/*
 * Merges keyboard, on-screen controls and device tilt into one VehicleInput for the frame. The
 * keyboard values are assigned first and the touch values folded into them, so that order must
 * stay. Steering from the different sources adds up and is scaled and clamped once at the end. The
 * stored control type decides whether tilt or the on-screen buttons join the keys in steering.
 */
#include "platform/vehicle/DriverInput.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/vehicle/DriverBindings.hpp"
#include "platform/vehicle/StoredKeys.hpp"
#include "platform/vehicle/VehicleTouchControls.hpp"

namespace platform::vehicle {
namespace {

constexpr float kTiltDeadZone = 0.05f;
constexpr float kTiltFullLock = 0.5f;

float amount(bool held) {
    return held ? 1.0f : 0.0f;
}

void readKeyboard(const engine::Input& input, const DriverBindings& keys, VehicleInput& in) {
    using A = DriveAction;
    in.throttle = amount(keys.held(input, A::Gas));
    in.brake = amount(keys.held(input, A::Brake));
    // Left and right held together cancel to 0.
    in.steer = amount(keys.held(input, A::SteerRight)) - amount(keys.held(input, A::SteerLeft));
    in.handbrake = keys.held(input, A::Handbrake);
    in.nitrous = keys.held(input, A::Nitrous);
    in.horn = keys.held(input, A::Horn);
    in.highBeamToggle = keys.pressed(input, A::HighBeam);
}

void readTouch(const VehicleTouchControls& controls, bool tilt, VehicleInput& in) {
    // The stronger source wins, so a key and a pedal held together still give 1 rather than 2.
    in.throttle = std::max(in.throttle, amount(controls.gasHeld()));
    in.brake = std::max(in.brake, amount(controls.brakeHeld()));
    in.nitrous = in.nitrous || controls.nitrousHeld();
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
    const DriverBindings& bindings = DriverControls::of(engine);
    readKeyboard(*input, bindings, in);
    const bool tilt = tiltSteeringChosen(engine);
    if (const auto* controls = VehicleTouchControls::active(engine)) {
        readTouch(*controls, tilt, in);
    }
    if (tilt) {
        in.steer += tiltSteer(input->acceleration());
    }
    // Key and button held the same way sum to 2, which a sensitivity of 0.4 turns into 0.8; the
    // clamp comes after the scaling.
    in.steer = std::clamp(in.steer * bindings.steeringSensitivity, -1.0f, 1.0f);
    // Any braking hands the throttle back to the driver's own pedal.
    if (bindings.autoAccelerate && in.brake <= 0.0f) {
        in.throttle = 1.0f;
    }
    return in;
}

ControlType controlTypeChosen(const engine::Engine& engine) {
    auto* store = engine.findModule<engine::StoreModule>();
    const int stored = store ? store->store().getInt(kControllerTypeKey, 0) : 0;
    // Checked before the cast, with Gamepad as the upper bound; a control type added after it
    // reads as on-screen buttons until this bound moves.
    if (stored < 0 || stored > static_cast<int>(ControlType::Gamepad)) {
        return ControlType::OnScreenButtons;
    }
    return static_cast<ControlType>(stored);
}

bool tiltSteeringChosen(const engine::Engine& engine) {
    return controlTypeChosen(engine) == ControlType::Tilt;
}

float tiltSteer(const glm::vec3& acceleration) {
    // A NaN or infinite reading counts as level.
    const float sideways = std::isfinite(acceleration.x) ? acceleration.x : 0.0f;
    const float beyondDeadZone = std::max(0.0f, std::abs(sideways) - kTiltDeadZone);
    // Full lock is measured from the dead zone's edge, so steering grows from 0 without a jump:
    // 0.275 g gives 0.225 / 0.45, half lock.
    const float share = std::min(1.0f, beyondDeadZone / (kTiltFullLock - kTiltDeadZone));
    return std::copysign(share, sideways);
}

}  // namespace platform::vehicle
