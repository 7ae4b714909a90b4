#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/RigidBody.hpp"
#include "platform/vehicle/Powertrain.hpp"
#include "platform/vehicle/VehicleInput.hpp"
#include "platform/vehicle/VehicleSettings.hpp"
#include "platform/vehicle/VehicleWheel.hpp"

namespace platform::vehicle {

/// A drivable car on the root entity of its hierarchy, beside the car's rigid body: engine and
/// automatic gearbox, top-speed governor, speed-sensitive steering, brakes with their assists,
/// anti-roll, nitrous and turbo, headlights, horn and engine sound, and the wheel models that
/// follow their colliders. It reads the driver's input every frame from the keyboard, the
/// on-screen controls or the tilt of the device, unless a driver program overrides it.
class VehicleController : public engine::Behaviour {
public:
    // The parts of the car.

    /// The four corner wheels.
    void setWheels(VehicleWheel frontLeft, VehicleWheel frontRight, VehicleWheel rearLeft,
                   VehicleWheel rearRight);
    /// Further rear wheels (a truck's second rear axle); they brake, drive and suspend as rear
    /// wheels.
    void setExtraRearWheels(std::vector<VehicleWheel> wheels) {
        extraRearWheels_ = std::move(wheels);
    }
    /// Each corner wheel; its collider or model may be empty or gone.
    [[nodiscard]] const VehicleWheel& frontLeftWheel() const { return frontLeft_; }
    [[nodiscard]] const VehicleWheel& frontRightWheel() const { return frontRight_; }
    [[nodiscard]] const VehicleWheel& rearLeftWheel() const { return rearLeft_; }
    [[nodiscard]] const VehicleWheel& rearRightWheel() const { return rearRight_; }
    /// The front corner wheels that have a live collider; so for the two lists below.
    [[nodiscard]] std::vector<VehicleWheel> frontWheels() const;
    /// The rear corner wheels and the extra rear wheels.
    [[nodiscard]] std::vector<VehicleWheel> rearWheels() const;
    /// Front-left, front-right, rear-left, rear-right, then the extra rear wheels.
    [[nodiscard]] std::vector<VehicleWheel> allWheels() const;

    /// The body the siren lights and other add-ons are mounted on.
    [[nodiscard]] engine::Entity* chassis() const { return chassis_.get(); }
    /// Sets the chassis entity.
    void setChassis(engine::Entity* chassis) { chassis_ = chassis; }
    /// The point the car's mass is centred on; a low point keeps the car on its wheels.
    [[nodiscard]] engine::Entity* centerOfMassPoint() const { return centerOfMass_.get(); }
    /// Sets the point and centres the body's mass on it.
    void setCenterOfMassPoint(engine::Entity* point);
    /// The headlights, in order; each is lit through the Light on its entity.
    [[nodiscard]] std::vector<engine::Entity*> headlights() const { return live(headlights_); }
    /// Sets the headlights, in order.
    void setHeadlights(const std::vector<engine::Entity*>& lights);
    /// The brake lights, in order.
    [[nodiscard]] std::vector<engine::Entity*> brakeLights() const { return live(brakeLights_); }
    /// Sets the brake lights, in order.
    void setBrakeLights(const std::vector<engine::Entity*>& lights);
    /// The car's body, on the same entity.
    [[nodiscard]] engine::RigidBody* rigidBody() const { return body_.get(); }

    // Tuning.

    /// Everything tunable at once.
    [[nodiscard]] const VehicleSettings& settings() const { return settings_; }
    /// Takes every usable value; each unusable one is logged and keeps its current value.
    void setSettings(const VehicleSettings& settings);
    /// km/h.
    [[nodiscard]] float topSpeed() const { return settings_.topSpeed; }
    /// As `setSettings` for the top speed alone.
    void setTopSpeed(float kmh);
    /// How firmly steering and stability are helped (see `VehicleSettings`).
    [[nodiscard]] float steeringAssist() const { return settings_.steeringAssist; }
    /// As `setSettings` for the steering assist alone.
    void setSteeringAssist(float strength);
    /// Extra deceleration on the brake (see `VehicleSettings`).
    [[nodiscard]] float brakingAssist() const { return settings_.brakingAssist; }
    /// As `setSettings` for the braking assist alone.
    void setBrakingAssist(float strength);
    /// The car has nitrous.
    [[nodiscard]] bool nitrousEnabled() const { return settings_.nitrousEnabled; }
    /// Fits or removes the nitrous.
    void setNitrousEnabled(bool enabled) { settings_.nitrousEnabled = enabled; }
    /// The car has a turbo.
    [[nodiscard]] bool turboEnabled() const { return settings_.turboEnabled; }
    /// Fits or removes the turbo.
    void setTurboEnabled(bool enabled) { settings_.turboEnabled = enabled; }

    /// Degrees of camber shown on the front wheel models (negative leans their tops inwards).
    [[nodiscard]] float frontCamber() const { return frontCamber_; }
    /// Sets the front camber; beyond 45 degrees either way (or not a number) is refused with a
    /// log line.
    void setFrontCamber(float degrees);
    /// Degrees of camber shown on the rear wheel models.
    [[nodiscard]] float rearCamber() const { return rearCamber_; }
    /// Sets the rear camber, refused as the front one is.
    void setRearCamber(float degrees);
    /// Metres of travel of the front wheels; 0 or less (or not a number) becomes 0.05.
    void setFrontSuspensionDistance(float metres);
    /// Metres of travel of the rear wheels, the extra ones included; 0 or less becomes 0.05.
    void setRearSuspensionDistance(float metres);

    // Driving.

    /// Without control the driver's input is ignored: no throttle, no steering; the car coasts
    /// and brakes gently.
    [[nodiscard]] bool canControl() const { return canControl_; }
    /// Gives or takes away the driver's control.
    void setCanControl(bool canControl) { canControl_ = canControl; }
    /// The engine runs; it does from the start.
    [[nodiscard]] bool engineRunning() const { return engineRunning_; }
    /// Starts the engine, and its sound from the next frame; the car drives only with the engine
    /// running.
    void startEngine();
    /// Stops the engine and its sound; the car rolls on without drive or engine braking.
    void stopEngine();

    /// km/h, the length of the body's velocity (never negative).
    [[nodiscard]] float speed() const;
    /// Engine speed, rpm.
    [[nodiscard]] float engineRpm() const { return powertrain_.rpm(); }
    /// Engine speed of the rev limiter, rpm.
    [[nodiscard]] float maxEngineRpm() const { return settings_.maxEngineRpm; }
    /// 0-based gear.
    [[nodiscard]] int currentGear() const { return powertrain_.gear(); }
    /// 1 at the moment of a gear shift, falling to 0 as the new gear takes hold.
    [[nodiscard]] float gearAction() const { return powertrain_.gearAction(); }
    /// The driver's brake, 0 to 1 (the handbrake counts as a full brake); 0 without control.
    [[nodiscard]] float brakeInput() const;
    /// The driver's accelerator, 0 to 1; 0 without control.
    [[nodiscard]] float throttleInput() const { return drivingInput().throttle; }
    /// Where the front wheels point, -1 full left lock to 1 full right lock.
    [[nodiscard]] float steerInput() const { return steer_; }
    /// What is left of the nitrous, 0 to 1; it refills while not burning.
    [[nodiscard]] float nitrousReserve() const { return nitrousReserve_; }
    /// Nitrous burned in the last physics step.
    [[nodiscard]] bool nitrousActive() const { return nitrousActive_; }

    /// The low beams are on.
    [[nodiscard]] bool lowBeamHeadlightsOn() const { return lowBeam_; }
    /// Switches the low beams.
    void setLowBeamHeadlightsOn(bool on) { lowBeam_ = on; }
    /// The high beams are on (the driver flips them with L).
    [[nodiscard]] bool highBeamHeadlightsOn() const { return highBeam_; }
    /// Switches the high beams.
    void setHighBeamHeadlightsOn(bool on) { highBeam_ = on; }

    /// The body is resting and the physics leaves it alone.
    [[nodiscard]] bool isSleeping() const;
    /// Wakes the body, so a car just placed settles onto its wheels.
    void clearSleeping();

    /// A driver program drives from now on with `input`, instead of the keyboard and touch.
    void setInputOverride(const VehicleInput& input);
    /// The keyboard and touch drive again.
    void clearInputOverride() { override_.reset(); }
    /// A driver program is driving.
    [[nodiscard]] bool hasInputOverride() const { return override_.has_value(); }

    // Sounds; set them before the car starts.

    /// The engine's running sound, pitched with the engine speed.
    void setEngineClip(std::shared_ptr<const engine::AudioClip> clip) {
        engineClip_ = std::move(clip);
    }
    /// Played while the horn is held.
    void setHornClip(std::shared_ptr<const engine::AudioClip> clip) { hornClip_ = std::move(clip); }
    /// Played by the horn instead of the horn clip when the car has its siren mounted (the game
    /// key of the car's name followed by "SirenAttached" holds 1).
    void setSirenClip(std::shared_ptr<const engine::AudioClip> clip) {
        sirenClip_ = std::move(clip);
    }
    /// Created when the car starts, when it has a horn or siren clip.
    [[nodiscard]] engine::AudioSource* hornSource() const { return hornSource_.get(); }
    /// Created when the car starts, when it has an engine clip.
    [[nodiscard]] engine::AudioSource* engineSource() const { return engineSource_.get(); }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    /// The live colliders of the wheels, gathered once a physics step.
    struct Colliders {
        std::vector<engine::WheelCollider*> front;
        std::vector<engine::WheelCollider*> rear;
        std::vector<engine::WheelCollider*> all;
    };
    /// The two colliders of an axle, either may be gone.
    struct Axle {
        engine::WheelCollider* left = nullptr;
        engine::WheelCollider* right = nullptr;
    };

    [[nodiscard]] static std::vector<engine::Entity*> live(
        const std::vector<engine::Ref<engine::Entity>>& entities);
    [[nodiscard]] VehicleInput drivingInput() const;
    [[nodiscard]] bool usableCamber(float degrees, std::string_view axle) const;
    [[nodiscard]] static bool atRest(const engine::RigidBody& body);
    [[nodiscard]] float forwardSpeed(const engine::RigidBody& body) const;
    [[nodiscard]] float steeringLock(float forwardSpeed) const;
    [[nodiscard]] const std::vector<engine::WheelCollider*>& drivenWheels() const;
    [[nodiscard]] int groundedWheels() const;

    void measureWheelbase();
    void gatherColliders();
    void applyCenterOfMass();
    void setUpSounds();
    void readDriverInput();
    void soundHorn(bool held);
    void updateEngineSound();
    void updateHeadlights();

    void steer(const VehicleInput& input, float forwardSpeed, float dt);
    void burnNitrous(const VehicleInput& input, float dt);
    void drive(const VehicleInput& input, float forwardSpeed, float dt);
    void brake(const VehicleInput& input, const engine::RigidBody& body);
    void holdAntiRoll(engine::RigidBody& body, const Axle& axle) const;
    void holdYawAndSlip(engine::RigidBody& body, float forwardSpeed) const;
    void assistBraking(engine::RigidBody& body, const VehicleInput& input,
                       float forwardSpeed) const;
    void applyAirDrag(engine::RigidBody& body) const;
    void limitTopSpeed(engine::RigidBody& body, float forwardSpeed, float dt) const;

    void placeWheelModels() const;
    static void placeWheelModel(const VehicleWheel& wheel, const glm::quat& frame, float camber,
                                bool left);

    VehicleSettings settings_;
    Powertrain powertrain_;
    engine::Ref<engine::RigidBody> body_;
    VehicleWheel frontLeft_;
    VehicleWheel frontRight_;
    VehicleWheel rearLeft_;
    VehicleWheel rearRight_;
    std::vector<VehicleWheel> extraRearWheels_;
    engine::Ref<engine::Entity> chassis_;
    engine::Ref<engine::Entity> centerOfMass_;
    std::vector<engine::Ref<engine::Entity>> headlights_;
    std::vector<engine::Ref<engine::Entity>> brakeLights_;

    Colliders colliders_;
    float wheelbase_ = 2.5f;
    float frontCamber_ = 0.0f;
    float rearCamber_ = 0.0f;

    bool canControl_ = true;
    bool engineRunning_ = true;
    bool lowBeam_ = false;
    bool highBeam_ = false;
    VehicleInput deviceInput_;
    std::optional<VehicleInput> override_;
    float steer_ = 0.0f;
    float nitrousReserve_ = 1.0f;
    bool nitrousActive_ = false;

    std::shared_ptr<const engine::AudioClip> engineClip_;
    std::shared_ptr<const engine::AudioClip> hornClip_;
    std::shared_ptr<const engine::AudioClip> sirenClip_;
    engine::Ref<engine::AudioSource> engineSource_;
    engine::Ref<engine::AudioSource> hornSource_;
};

}  // namespace platform::vehicle
