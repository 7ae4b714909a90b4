/*
 * Copies a car's tuning between its VehicleController and the key-value store. Both directions
 * find the store, build a TuningKeys from the entity's name, then handle camber, suspension and
 * settings in turn. Loading passes the car's present value as the default for each read, so the
 * controller must already hold its normal setup when it is called. Saving and loading use the same
 * words, and a new tuning value has to be added to both sides.
 */
#include "platform/vehicle/StoredTuning.hpp"

#include <string>
#include <string_view>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/vehicle/StoredColor.hpp"
#include "platform/vehicle/StoredKeys.hpp"

namespace platform::vehicle {
namespace {

/// The store and the car's key prefix.
class TuningKeys {
public:
    // The store is held by reference and must outlive this object; the car name is kept as its own
    // copy.
    TuningKeys(engine::Store& store, std::string car) : store_(store), car_(std::move(car)) {}

    // Plain joining, with no separator added: words that start with an underscore bring their own,
    // while "NOS" gives "2-BMW-1.18(Clone)NOS".
    [[nodiscard]] std::string key(std::string_view word) const { return car_ + std::string(word); }
    [[nodiscard]] const std::string& car() const { return car_; }
    [[nodiscard]] engine::Store& store() const { return store_; }

    [[nodiscard]] float readFloat(std::string_view word, float current) const {
        return store_.getFloat(key(word), current);
    }
    /// True exactly when the stored integer is 1; the current value when the key is absent.
    [[nodiscard]] bool readBool(std::string_view word, bool current) const {
        // The default is passed as 1 or 0 so that an absent key compares back to the current
        // value; a stored 2 reads as false.
        return store_.getInt(key(word), current ? 1 : 0) == 1;
    }
    void writeFloat(std::string_view word, float value) const { store_.setFloat(key(word), value); }
    void writeBool(std::string_view word, bool value) const {
        store_.setInt(key(word), value ? 1 : 0);
    }

    [[nodiscard]] DrivetrainMode readDrivetrain(DrivetrainMode current) const {
        // An absent key yields the current mode's own name, which parses back to that mode, so the
        // warning below is met only by stored text that matches no mode.
        const std::string name =
            store_.getString(key(kDrivetrainModeKey), drivetrainModeName(current));
        if (const auto mode = drivetrainModeFromName(name)) {
            return *mode;
        }
        engine::Log::warning("Vehicle " + car_ + ": stored drivetrain \"" + name +
                             "\" is not FWD, RWD or AWD; keeping " +
                             std::string(drivetrainModeName(current)));
        return current;
    }

    [[nodiscard]] engine::Color readColor(std::string_view word,
                                          const engine::Color& current) const {
        // Tested first so that a car with no stored colour keeps its own without a warning; only
        // text that is present but fails to decode is logged.
        if (!store_.hasKey(key(word))) {
            return current;
        }
        if (const auto color = decodeStoredColor(store_.getString(key(word)))) {
            return *color;
        }
        engine::Log::warning("Vehicle " + car_ + ": stored " + key(word) +
                             " is not a colour; keeping the current one");
        return current;
    }

private:
    engine::Store& store_;
    std::string car_;
};

// Gives null after logging when the engine has no store module, so callers just return; `action`
// finishes the log sentence, as in "tuning not saved".
engine::Store* storeOf(const VehicleController& controller, std::string_view action) {
    auto* module = controller.engine().findModule<engine::StoreModule>();
    if (!module) {
        engine::Log::warning("Vehicle " + controller.entity().name() + ": no store, tuning not " +
                             std::string(action));
        return nullptr;
    }
    return &module->store();
}

void saveSuspension(const TuningKeys& keys, const VehicleController& controller) {
    // An axle whose left wheel has no collider is skipped, leaving whatever its keys already held.
    if (const auto* front = controller.frontLeftWheel().collider.get()) {
        keys.writeFloat(kFrontSuspensionsDistanceKey, front->suspensionDistance());
        keys.writeFloat(kFrontSuspensionsSpringKey, front->spring());
        keys.writeFloat(kFrontSuspensionsDamperKey, front->damper());
    }
    if (const auto* rear = controller.rearLeftWheel().collider.get()) {
        keys.writeFloat(kRearSuspensionsDistanceKey, rear->suspensionDistance());
        keys.writeFloat(kRearSuspensionsSpringKey, rear->spring());
        keys.writeFloat(kRearSuspensionsDamperKey, rear->damper());
    }
}

// Each line here has its counterpart in loadSettings, with the same key and the same kind of
// value; changing one side alone would make saved tuning read back wrongly.
void saveSettings(const TuningKeys& keys, const VehicleSettings& s) {
    keys.writeFloat(kMaximumSpeedKey, s.topSpeed);
    keys.writeFloat(kMaximumBrakeKey, s.maximumBrake);
    keys.writeFloat(kMaximumTorqueKey, s.maximumTorque);
    keys.writeFloat(kGearShiftingThresholdKey, s.gearShiftingThreshold);
    keys.writeFloat(kClutchingThresholdKey, s.clutchingThreshold);
    // Stored as text rather than the enum's number, so reordering the enumerators leaves saved
    // profiles readable.
    keys.store().setString(keys.key(kDrivetrainModeKey), drivetrainModeName(s.drivetrain));
    keys.store().setString(keys.key(kHeadlightsColorKey), encodeStoredColor(s.headlightsColor));
    keys.store().setString(keys.key(kWheelsSmokeColorKey), encodeStoredColor(s.wheelsSmokeColor));
    keys.writeBool(kAbsKey, s.abs);
    keys.writeBool(kEspKey, s.esp);
    keys.writeBool(kTcsKey, s.tcs);
    keys.writeBool(kSteeringHelperKey, s.steeringHelper);
    keys.writeBool(kExhaustFlameKey, s.exhaustFlame);
    keys.writeBool(kSteeringSensitivityKey, s.steeringSensitivity);
    keys.writeBool(kRevLimiterKey, s.revLimiter);
    keys.writeBool(kClutchMarginKey, s.clutchMargin);
    keys.writeBool(kNosKey, s.nitrousEnabled);
    keys.writeBool(kTurboKey, s.turboEnabled);
}

// Takes the settings by value and overwrites field by field: each field serves as the default for
// its own read, and a field without a key passes through unchanged.
VehicleSettings loadSettings(const TuningKeys& keys, VehicleSettings s) {
    s.topSpeed = keys.readFloat(kMaximumSpeedKey, s.topSpeed);
    s.maximumBrake = keys.readFloat(kMaximumBrakeKey, s.maximumBrake);
    s.maximumTorque = keys.readFloat(kMaximumTorqueKey, s.maximumTorque);
    s.gearShiftingThreshold = keys.readFloat(kGearShiftingThresholdKey, s.gearShiftingThreshold);
    s.clutchingThreshold = keys.readFloat(kClutchingThresholdKey, s.clutchingThreshold);
    s.drivetrain = keys.readDrivetrain(s.drivetrain);
    s.headlightsColor = keys.readColor(kHeadlightsColorKey, s.headlightsColor);
    s.wheelsSmokeColor = keys.readColor(kWheelsSmokeColorKey, s.wheelsSmokeColor);
    s.abs = keys.readBool(kAbsKey, s.abs);
    s.esp = keys.readBool(kEspKey, s.esp);
    s.tcs = keys.readBool(kTcsKey, s.tcs);
    s.steeringHelper = keys.readBool(kSteeringHelperKey, s.steeringHelper);
    s.exhaustFlame = keys.readBool(kExhaustFlameKey, s.exhaustFlame);
    s.steeringSensitivity = keys.readBool(kSteeringSensitivityKey, s.steeringSensitivity);
    s.revLimiter = keys.readBool(kRevLimiterKey, s.revLimiter);
    s.clutchMargin = keys.readBool(kClutchMarginKey, s.clutchMargin);
    s.nitrousEnabled = keys.readBool(kNosKey, s.nitrousEnabled);
    s.turboEnabled = keys.readBool(kTurboKey, s.turboEnabled);
    return s;
}

/// Springs and dampers of an axle; the colliders refuse (and log) unusable values.
void loadAxleSprings(const TuningKeys& keys, const std::vector<VehicleWheel>& axle,
                     const engine::WheelCollider& reference, std::string_view springWord,
                     std::string_view damperWord) {
    // Both values are read once, before the loop, so the whole axle gets the same pair. With a key
    // absent, the reference wheel's value goes to each wheel of the axle, evening out wheels that
    // differed.
    const float spring = keys.readFloat(springWord, reference.spring());
    const float damper = keys.readFloat(damperWord, reference.damper());
    for (const VehicleWheel& wheel : axle) {
        // A wheel without a collider is passed over, and the others still get their values.
        if (auto* collider = wheel.collider.get()) {
            collider->setSpring(spring);
            collider->setDamper(damper);
        }
    }
}

void loadSuspension(const TuningKeys& keys, VehicleController& controller) {
    // The left wheel's collider supplies the defaults, matching the wheel that saveSuspension
    // reads; without it nothing on this axle is loaded, not even when the right wheel has a
    // collider.
    if (const auto* front = controller.frontLeftWheel().collider.get()) {
        controller.setFrontSuspensionDistance(
            keys.readFloat(kFrontSuspensionsDistanceKey, front->suspensionDistance()));
        // Springs and dampers are set on the colliders directly, whereas the travel above goes
        // through the controller.
        loadAxleSprings(keys, controller.frontWheels(), *front, kFrontSuspensionsSpringKey,
                        kFrontSuspensionsDamperKey);
    }
    if (const auto* rear = controller.rearLeftWheel().collider.get()) {
        controller.setRearSuspensionDistance(
            keys.readFloat(kRearSuspensionsDistanceKey, rear->suspensionDistance()));
        loadAxleSprings(keys, controller.rearWheels(), *rear, kRearSuspensionsSpringKey,
                        kRearSuspensionsDamperKey);
    }
}

}  // namespace

void saveStoredTuning(const VehicleController& controller) {
    engine::Store* store = storeOf(controller, "saved");
    if (!store) {
        return;
    }
    // The entity's name is the only link between a car and its tuning: cars with the same name
    // share one set of keys, and a renamed entity no longer finds its old ones.
    const TuningKeys keys(*store, controller.entity().name());
    keys.writeFloat(kFrontCamberKey, controller.frontCamber());
    keys.writeFloat(kRearCamberKey, controller.rearCamber());
    saveSuspension(keys, controller);
    saveSettings(keys, controller.settings());
}

void loadStoredTuning(VehicleController& controller) {
    engine::Store* store = storeOf(controller, "loaded");
    if (!store) {
        return;
    }
    const TuningKeys keys(*store, controller.entity().name());
    // With the key absent this sets the camber the car already has.
    controller.setFrontCamber(keys.readFloat(kFrontCamberKey, controller.frontCamber()));
    controller.setRearCamber(keys.readFloat(kRearCamberKey, controller.rearCamber()));
    loadSuspension(keys, controller);
    // Works on a copy and hands it over in one call, so the controller receives the complete set
    // rather than a half-loaded one.
    controller.setSettings(loadSettings(keys, controller.settings()));
}

}  // namespace platform::vehicle
