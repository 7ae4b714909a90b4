/*
 * Drives a car in three rhythms that meet in shared members. update reads the devices and keeps
 * horn, engine sound and headlights in step; fixedUpdate turns the chosen input into steering
 * angles and torques on the wheel colliders, then adds helping forces to the body; lateUpdate lays
 * the wheel models over the collider poses. drivingInput decides whose input counts: none without
 * control, else the override, else the devices. Within a physics step the colliders must be
 * gathered first, because steering, drive, brakes and the grounded count read those lists.
 */
#include "platform/vehicle/VehicleController.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Light.hpp"
#include "engine/store/StoreModule.hpp"
#include "platform/vehicle/DriverInput.hpp"
#include "platform/vehicle/StoredKeys.hpp"
#include "platform/vehicle/VehicleAudio.hpp"

namespace platform::vehicle {
namespace {

constexpr float kMetresPerSecondToKmh = 3.6f;
// Full lock asks the tyres for this much sideways acceleration at speed, well inside their grip,
// so a flick of the stick at 250 km/h is a lane change and not a spin.
constexpr float kCorneringAcceleration = 8.0f;
// Steering travel per second, lock to centre: this plus one per unit of steering assist.
constexpr float kBaseSteerRate = 3.0f;
// Per second, per unit of steering assist: how fast unasked-for yaw and rear-axle slides die out.
constexpr float kYawDamping = 1.2f;
constexpr float kSlipDamping = 0.8f;
// m/s² of extra deceleration per unit of braking assist at full brake.
constexpr float kBrakeAssistDeceleration = 1.0f;
// Anti-lock brakes keep each wheel at this share of what its tyre can take, so it still steers.
constexpr float kAbsGripShare = 0.85f;
// A driven wheel losing more than this share of its drive counts as spinning; it gets the other
// share of its torque.
constexpr float kTractionSlip = 0.2f;
constexpr float kTractionTorqueShare = 0.5f;
// Multiplies maximumBrake on the rear wheels; brake applies it after the anti-lock cap, so the
// handbrake can lock them.
constexpr float kHandbrakeTorqueFactor = 1.5f;
// m/s² that a car nobody controls is braked with.
constexpr float kIdleBrakeDeceleration = 1.5f;
// m/s² of engine braking with the accelerator released.
constexpr float kEngineBrakeDeceleration = 0.6f;
// Multiplies with the turbo factor when both are at work: 1.6 * 1.25 doubles the torque asked for.
constexpr float kNitrousTorqueFactor = 1.6f;
constexpr float kTurboTorqueFactor = 1.25f;
// A full reserve burns for 3 seconds and needs 12 to come back, so one second of boost costs four
// of refilling.
constexpr float kNitrousBurnSeconds = 3.0f;
constexpr float kNitrousRefillSeconds = 12.0f;
// The governor closes the throttle over the last few km/h below top speed.
constexpr float kGovernorSpan = 2.0f;
// m/s² at most that holds the car back to its top speed.
constexpr float kTopSpeedHold = 20.0f;
// Metres, used while a corner wheel has no live collider and the real distance cannot be measured.
constexpr float kDefaultWheelbase = 2.5f;
// Below these (m/s, rad/s) the car is parked and needs no help to stay upright.
constexpr float kRestSpeed = 0.3f;
constexpr float kRestTurn = 0.1f;
constexpr float kMinimumSuspension = 0.05f;
// The warning in usableCamber spells this limit out as text, so change both together.
constexpr float kMaximumCamber = 45.0f;
constexpr float kLowBeamRange = 60.0f;
constexpr float kHighBeamRange = 150.0f;
constexpr float kHighBeamIntensity = 2.0f;

// NaN and infinities become 0 instead of the nearer bound: an infinite throttle means no throttle,
// not full. A plain std::clamp would let NaN through into the torques.
float clamped(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

// Leaves out wheels without a live collider, which is why users of frontWheels and rearWheels call
// the collider without checking it.
void append(std::vector<VehicleWheel>& wheels, const VehicleWheel& wheel) {
    if (wheel.collider) {
        wheels.push_back(wheel);
    }
}

// Force is mass times deceleration, shared evenly by the wheels, and torque is that force times
// the radius. For 1250 kg, 1.5 m/s², four wheels and a 0.34 m radius this gives about 159 Nm per
// wheel. The floor of 1 avoids a division by zero.
float brakeTorqueFor(float deceleration, const engine::RigidBody& body,
                     const engine::WheelCollider& wheel, int wheels) {
    return deceleration * body.mass() * wheel.radius() / static_cast<float>(std::max(1, wheels));
}

}  // namespace

// The wheelbase depends on the corner colliders, so it is measured again whenever they are
// replaced; start repeats it once the car is in place.
void VehicleController::setWheels(VehicleWheel frontLeft, VehicleWheel frontRight,
                                  VehicleWheel rearLeft, VehicleWheel rearRight) {
    frontLeft_ = std::move(frontLeft);
    frontRight_ = std::move(frontRight);
    rearLeft_ = std::move(rearLeft);
    rearRight_ = std::move(rearRight);
    measureWheelbase();
}

std::vector<VehicleWheel> VehicleController::frontWheels() const {
    std::vector<VehicleWheel> wheels;
    append(wheels, frontLeft_);
    append(wheels, frontRight_);
    return wheels;
}

std::vector<VehicleWheel> VehicleController::rearWheels() const {
    std::vector<VehicleWheel> wheels;
    append(wheels, rearLeft_);
    append(wheels, rearRight_);
    for (const VehicleWheel& extra : extraRearWheels_) {
        append(wheels, extra);
    }
    return wheels;
}

std::vector<VehicleWheel> VehicleController::allWheels() const {
    std::vector<VehicleWheel> wheels = frontWheels();
    const std::vector<VehicleWheel> rear = rearWheels();
    wheels.insert(wheels.end(), rear.begin(), rear.end());
    return wheels;
}

// Before awake there is no body to adjust, and the point is merely remembered until then. Moving
// the point entity later has no effect on the body until this is called again.
void VehicleController::setCenterOfMassPoint(engine::Entity* point) {
    centerOfMass_ = point;
    applyCenterOfMass();
}

void VehicleController::setHeadlights(const std::vector<engine::Entity*>& lights) {
    headlights_.assign(lights.begin(), lights.end());
}

void VehicleController::setBrakeLights(const std::vector<engine::Entity*>& lights) {
    brakeLights_.assign(lights.begin(), lights.end());
}

// The current settings go in as the fallback for unusable values, and the entity's name identifies
// the car in the log.
void VehicleController::setSettings(const VehicleSettings& settings) {
    settings_ = validatedSettings(settings, settings_, entity().name());
}

// Changes one field of a copy and sends it through setSettings, so a single value passes the same
// validation as a full set.
void VehicleController::setTopSpeed(float kmh) {
    VehicleSettings s = settings_;
    s.topSpeed = kmh;
    setSettings(s);
}

void VehicleController::setSteeringAssist(float strength) {
    VehicleSettings s = settings_;
    s.steeringAssist = strength;
    setSettings(s);
}

void VehicleController::setBrakingAssist(float strength) {
    VehicleSettings s = settings_;
    s.brakingAssist = strength;
    setSettings(s);
}

// A refused angle leaves the previous camber in place. The value only tilts the wheel models in
// placeWheelModel; the colliders are not told about it.
void VehicleController::setFrontCamber(float degrees) {
    if (usableCamber(degrees, "front")) {
        frontCamber_ = degrees;
    }
}

void VehicleController::setRearCamber(float degrees) {
    if (usableCamber(degrees, "rear")) {
        rearCamber_ = degrees;
    }
}

bool VehicleController::usableCamber(float degrees, std::string_view axle) const {
    if (std::isfinite(degrees) && std::abs(degrees) <= kMaximumCamber) {
        return true;
    }
    engine::Log::warning("Vehicle " + entity().name() + ": " + std::string(axle) + " camber " +
                         std::to_string(degrees) + " refused, it must lie within 45 degrees");
    return false;
}

// Reaches the wheels fitted at the time of the call; the value is not kept for wheels set later.
// The comparison is false for NaN too, so NaN also ends up as the minimum travel.
void VehicleController::setFrontSuspensionDistance(float metres) {
    const float travel = metres > 0.0f ? metres : kMinimumSuspension;
    for (const VehicleWheel& wheel : frontWheels()) {
        wheel.collider->setSuspensionDistance(travel);
    }
}

void VehicleController::setRearSuspensionDistance(float metres) {
    const float travel = metres > 0.0f ? metres : kMinimumSuspension;
    for (const VehicleWheel& wheel : rearWheels()) {
        wheel.collider->setSuspensionDistance(travel);
    }
}

// Only sets a flag: drive passes it to the powertrain in the next physics step, and
// updateEngineSound starts the clip in the next frame.
void VehicleController::startEngine() {
    engineRunning_ = true;
}

void VehicleController::stopEngine() {
    engineRunning_ = false;
}

// Counts movement in every direction, so a sliding or falling car has speed too; 10 m/s reads as
// 36 km/h. The governor and the assists use the signed forwardSpeed instead.
float VehicleController::speed() const {
    const engine::RigidBody* body = body_.get();
    return body ? glm::length(body->velocity()) * kMetresPerSecondToKmh : 0.0f;
}

float VehicleController::brakeInput() const {
    const VehicleInput input = drivingInput();
    return input.handbrake ? 1.0f : input.brake;
}

bool VehicleController::isSleeping() const {
    const engine::RigidBody* body = body_.get();
    return body && body->isSleeping();
}

void VehicleController::clearSleeping() {
    if (engine::RigidBody* body = body_.get()) {
        body->wakeUp();
    }
}

// Analogue values are brought into range here, once, because the physics step uses them as they
// are. The input stays in force over the following steps until it is replaced or cleared.
void VehicleController::setInputOverride(const VehicleInput& input) {
    VehicleInput taken = input;
    taken.throttle = clamped(input.throttle, 0.0f, 1.0f);
    taken.brake = clamped(input.brake, 0.0f, 1.0f);
    taken.steer = clamped(input.steer, -1.0f, 1.0f);
    // Handled at once because readDriverInput ignores toggles while an override is set; without
    // control the press is dropped.
    if (taken.highBeamToggle && canControl_) {
        highBeam_ = !highBeam_;
    }
    // The toggle is a press; kept in the override it would flip the beams every frame.
    taken.highBeamToggle = false;
    override_ = taken;
}

void VehicleController::awake() {
    body_ = entity().getComponent<engine::RigidBody>();
    if (!body_) {
        engine::Log::error("Vehicle " + entity().name() +
                           " has no rigid body on its entity and cannot drive");
    }
    // Catches up on a point that was set while the body was still unknown.
    applyCenterOfMass();
}

void VehicleController::start() {
    measureWheelbase();
    setUpSounds();
}

// The devices are read first so that horn and physics work with this frame's input. fixedUpdate
// reads the stored input, so several physics steps may share one reading.
void VehicleController::update() {
    readDriverInput();
    const VehicleInput input = drivingInput();
    soundHorn(input.horn);
    updateEngineSound();
    updateHeadlights();
}

// Order matters: gatherColliders fills the lists the next calls use, burnNitrous decides the boost
// that drive applies, and steer sets the wheel angle that holdYawAndSlip compares the yaw with. A
// kinematic or disabled body is left alone entirely, wheels included.
void VehicleController::fixedUpdate() {
    engine::RigidBody* body = body_.get();
    if (!body || !body->isActiveAndEnabled() || body->isKinematic()) {
        return;
    }
    const float dt = engine().clock().fixedDeltaTime();
    const VehicleInput input = drivingInput();
    const float forward = forwardSpeed(*body);
    gatherColliders();
    steer(input, forward, dt);
    burnNitrous(input, dt);
    drive(input, forward, dt);
    brake(input, *body);
    // Every force keeps a body awake; a car at rest is left to fall asleep until the wheels
    // drive it again.
    if (body->isSleeping() || atRest(*body)) {
        return;
    }
    holdAntiRoll(*body, {frontLeft_.collider.get(), frontRight_.collider.get()});
    holdAntiRoll(*body, {rearLeft_.collider.get(), rearRight_.collider.get()});
    // In the air, or on a single wheel, the tyres could not turn or slow the car, so these helpers
    // must not do it for them. Air drag and the top-speed hold below need no ground.
    if (groundedWheels() >= 2) {
        holdYawAndSlip(*body, forward);
        assistBraking(*body, input, forward);
    }
    applyAirDrag(*body);
    limitTopSpeed(*body, forward, dt);
}

void VehicleController::lateUpdate() {
    placeWheelModels();
}

// Destroyed entities drop out and the rest keep their order, so an index into the result can shift
// once a lamp is gone.
std::vector<engine::Entity*> VehicleController::live(
    const std::vector<engine::Ref<engine::Entity>>& entities) {
    std::vector<engine::Entity*> alive;
    for (const auto& ref : entities) {
        if (engine::Entity* e = ref.get()) {
            alive.push_back(e);
        }
    }
    return alive;
}

// The single place where control and override are weighed. Without control a default input is
// returned, which hides even an override that is still set.
VehicleInput VehicleController::drivingInput() const {
    if (!canControl_) {
        return {};
    }
    return override_ ? *override_ : deviceInput_;
}

bool VehicleController::atRest(const engine::RigidBody& body) {
    return glm::length(body.velocity()) < kRestSpeed &&
           glm::length(body.angularVelocity()) < kRestTurn;
}

// Negative when rolling backwards, and a purely sideways slide counts as 0.
float VehicleController::forwardSpeed(const engine::RigidBody& body) const {
    return glm::dot(body.velocity(), transform().forward());
}

// Measures between the midpoints of the front and rear corner mounts; axles at 1.3 and -1.3 give
// 2.6 m. Extra rear wheels do not count. The floor of 0.5 keeps the division by the wheelbase in
// holdYawAndSlip away from zero.
void VehicleController::measureWheelbase() {
    const auto* fl = frontLeft_.collider.get();
    const auto* fr = frontRight_.collider.get();
    const auto* rl = rearLeft_.collider.get();
    const auto* rr = rearRight_.collider.get();
    if (!fl || !fr || !rl || !rr) {
        wheelbase_ = kDefaultWheelbase;
        return;
    }
    const glm::vec3 front = 0.5f * (fl->mountPoint() + fr->mountPoint());
    const glm::vec3 rear = 0.5f * (rl->mountPoint() + rr->mountPoint());
    wheelbase_ = std::max(0.5f, glm::length(front - rear));
}

// A car turning with wheel angle d feels v² * tan(d) / wheelbase sideways, so this solves for the
// angle that gives kCorneringAcceleration. With a 2.6 m wheelbase that is about 11.8 degrees at 10
// m/s and 1.3 at 30 m/s. Squared speed is floored at 1, so a standing car causes no division by
// zero and the maximum angle takes over at low speed.
float VehicleController::steeringLock(float forwardSpeed) const {
    if (!settings_.steeringSensitivity) {
        return settings_.maximumSteerAngle;
    }
    const float speedSquared = std::max(1.0f, forwardSpeed * forwardSpeed);
    const float lock = glm::degrees(std::atan(wheelbase_ * kCorneringAcceleration / speedSquared));
    return std::min(settings_.maximumSteerAngle, lock);
}

void VehicleController::gatherColliders() {
    // Refilled every step without allocating: a wheel may have been destroyed since the last.
    auto add = [](std::vector<engine::WheelCollider*>& colliders, const VehicleWheel& wheel) {
        if (engine::WheelCollider* collider = wheel.collider.get()) {
            colliders.push_back(collider);
        }
    };
    // The raw pointers here are meant for the current step alone; the Refs in the wheels are what
    // notices a destroyed collider.
    colliders_.front.clear();
    colliders_.rear.clear();
    add(colliders_.front, frontLeft_);
    add(colliders_.front, frontRight_);
    add(colliders_.rear, rearLeft_);
    add(colliders_.rear, rearRight_);
    for (const VehicleWheel& extra : extraRearWheels_) {
        add(colliders_.rear, extra);
    }
    colliders_.all.assign(colliders_.front.begin(), colliders_.front.end());
    colliders_.all.insert(colliders_.all.end(), colliders_.rear.begin(), colliders_.rear.end());
}

// Returns one of the gathered lists by reference, so the result holds only until gatherColliders
// runs again. Extra rear wheels are driven with RWD and AWD.
const std::vector<engine::WheelCollider*>& VehicleController::drivenWheels() const {
    switch (settings_.drivetrain) {
        case DrivetrainMode::FWD:
            return colliders_.front;
        case DrivetrainMode::RWD:
            return colliders_.rear;
        case DrivetrainMode::AWD:
            break;
    }
    return colliders_.all;
}

int VehicleController::groundedWheels() const {
    return static_cast<int>(std::count_if(colliders_.all.begin(), colliders_.all.end(),
                                          [](const auto* wheel) { return wheel->isGrounded(); }));
}

// Does nothing until both body and point exist, so callers may come in either order. The point's
// world position is converted to the car's own space, which setCenterOfMass is given.
void VehicleController::applyCenterOfMass() {
    engine::RigidBody* body = body_.get();
    const engine::Entity* point = centerOfMass_.get();
    if (body && point) {
        body->setCenterOfMass(transform().inverseTransformPoint(point->transform().position()));
    }
}

void VehicleController::setUpSounds() {
    if (engineClip_) {
        engineSource_ = &createAudioSource(entity(), "Engine Sound",
                                           {.minDistance = 5.0f,
                                            .maxDistance = 150.0f,
                                            .volume = 0.6f,
                                            .clip = engineClip_,
                                            .loop = true});
    }
    bool sirenAttached = false;
    if (auto* store = engine().findModule<engine::StoreModule>()) {
        const std::string key = entity().name() + std::string(kSirenAttachedKey);
        // Read once at the start: mounting the siren later does not change the horn of a car
        // already running. Without a store module the car counts as having no siren.
        sirenAttached = store->store().getInt(key, 0) == 1;
    }
    // The siren needs both the stored flag and a clip; if either is missing the horn clip is used,
    // and with no clip at all no source is made.
    const auto& clip = sirenAttached && sirenClip_ ? sirenClip_ : hornClip_;
    if (clip) {
        hornSource_ = &createAudioSource(entity(), "Horn Sound",
                                         {.minDistance = 5.0f,
                                          .maxDistance = 150.0f,
                                          .volume = 1.0f,
                                          .clip = clip,
                                          .loop = true});
    }
}

void VehicleController::readDriverInput() {
    // The qualified name reaches the free function; the bare name would find this member instead.
    deviceInput_ = platform::vehicle::readDriverInput(engine());
    if (deviceInput_.highBeamToggle && canControl_ && !override_) {
        highBeam_ = !highBeam_;
    }
}

// Acts only when the held state and the source disagree, so a held horn keeps looping rather than
// being started anew each frame.
void VehicleController::soundHorn(bool held) {
    engine::AudioSource* source = hornSource_.get();
    if (!source || !source->isActiveAndEnabled()) {
        return;
    }
    if (held && !source->isPlaying()) {
        source->play();
    } else if (!held && source->isPlaying()) {
        source->stop();
    }
}

void VehicleController::updateEngineSound() {
    engine::AudioSource* source = engineSource_.get();
    if (!source || !source->isActiveAndEnabled()) {
        return;
    }
    // Kept in step every frame, so the sound also comes back when a hidden car is shown again.
    if (engineRunning_ && !source->isPlaying()) {
        source->play();
    } else if (!engineRunning_ && source->isPlaying()) {
        source->stop();
    }
    // Pitch runs from 0.7 at 0 rpm to 2.0 at the limiter; half of maxEngineRpm gives 1.35.
    source->setPitch(0.7f + 1.3f * powertrain_.rpm() / settings_.maxEngineRpm);
}

// Either beam lights the lamps, and the high beam decides intensity and range when both are on.
// Lamps without a Light are passed over.
void VehicleController::updateHeadlights() {
    const bool lit = lowBeam_ || highBeam_;
    for (engine::Entity* lamp : headlights()) {
        auto* light = lamp->getComponent<engine::Light>();
        if (!light) {
            continue;
        }
        if (light->enabled() != lit) {
            light->setEnabled(lit);
        }
        light->setColor(settings_.headlightsColor);
        light->setIntensity(highBeam_ ? kHighBeamIntensity : 1.0f);
        light->setRange(highBeam_ ? kHighBeamRange : kLowBeamRange);
    }
}

// steer_ follows the input at a limited rate, so a key press does not snap the wheels over. With
// an assist of 1 and a step of 0.02 s it moves at most 0.08 per step, about a quarter second from
// centre to lock. It stays a share of the lock, so the same stick position gives a smaller angle
// at speed.
void VehicleController::steer(const VehicleInput& input, float forwardSpeed, float dt) {
    const float rate = (kBaseSteerRate + settings_.steeringAssist) * dt;
    steer_ += std::clamp(input.steer - steer_, -rate, rate);
    const float angle = steer_ * steeringLock(forwardSpeed);
    for (engine::WheelCollider* wheel : colliders_.front) {
        wheel->setSteerAngle(angle);
    }
}

void VehicleController::burnNitrous(const VehicleInput& input, float dt) {
    nitrousActive_ = settings_.nitrousEnabled && input.nitrous && input.throttle > 0.0f &&
                     nitrousReserve_ > 0.0f;
    const float change = nitrousActive_ ? -dt / kNitrousBurnSeconds : dt / kNitrousRefillSeconds;
    nitrousReserve_ = std::clamp(nitrousReserve_ + change, 0.0f, 1.0f);
}

void VehicleController::drive(const VehicleInput& input, float forwardSpeed, float dt) {
    // Clears all wheels, not just the driven ones, so an axle does not keep its old torque after
    // the drivetrain setting changes.
    for (engine::WheelCollider* wheel : colliders_.all) {
        wheel->setMotorTorque(0.0f);
    }
    const std::vector<engine::WheelCollider*>& driven = drivenWheels();
    if (driven.empty()) {
        return;
    }
    Powertrain::Demand demand;
    demand.wheelRpm = 0.0f;
    demand.wheelRadius = 0.0f;
    for (const engine::WheelCollider* wheel : driven) {
        // Magnitudes are averaged, so wheels turning in opposite directions do not cancel out to a
        // standing engine.
        demand.wheelRpm += std::abs(wheel->rpm());
        demand.wheelRadius += wheel->radius();
    }
    const auto count = static_cast<float>(driven.size());
    demand.wheelRpm /= count;
    demand.wheelRadius = std::max(0.05f, demand.wheelRadius / count);
    const float kmh = forwardSpeed * kMetresPerSecondToKmh;
    // With a top speed of 200 km/h the throttle is untouched up to 198, halved at 199 and shut at
    // 200. Rolling backwards leaves it fully open.
    const float governor = std::clamp((settings_.topSpeed - kmh) / kGovernorSpan, 0.0f, 1.0f);
    demand.throttle = input.throttle * governor;
    demand.boost = (settings_.turboEnabled ? kTurboTorqueFactor : 1.0f) *
                   (nitrousActive_ ? kNitrousTorqueFactor : 1.0f);
    demand.running = engineRunning_;
    const float perWheel = powertrain_.step(settings_, demand, dt) / count;
    for (engine::WheelCollider* wheel : driven) {
        const auto hit = wheel->groundHit();
        // Judged for each wheel separately: one that spins gets half its share, and the rest is
        // not handed to the others. A wheel off the ground has no hit and is not cut.
        const bool spinning = settings_.tcs && hit && hit->forwardSlip > kTractionSlip;
        wheel->setMotorTorque(spinning ? perWheel * kTractionTorqueShare : perWheel);
    }
}

void VehicleController::brake(const VehicleInput& input, const engine::RigidBody& body) {
    const auto count = static_cast<int>(colliders_.all.size());
    for (engine::WheelCollider* wheel : colliders_.all) {
        engine::WheelCollider& collider = *wheel;
        float torque = input.brake * settings_.maximumBrake;
        // Without control the gentle idle braking replaces the pedal. With control, engine braking
        // is a minimum and not an addition, so pressing the pedal harder than that simply takes
        // over.
        if (!canControl_) {
            torque = brakeTorqueFor(kIdleBrakeDeceleration, body, collider, count);
        } else if (input.throttle <= 0.0f && engineRunning_) {
            torque =
                std::max(torque, brakeTorqueFor(kEngineBrakeDeceleration, body, collider, count));
        }
        const auto hit = collider.groundHit();
        // The most the tyre can take is load times friction times radius: 3000 N, 1.3 and 0.34 m
        // give 1326 Nm, so the brake stops at about 1127. The cap covers idle and engine braking
        // too, but not a wheel in the air.
        if (settings_.abs && hit) {
            const float grip = hit->force * collider.forwardFriction() * collider.radius();
            torque = std::min(torque, kAbsGripShare * grip);
        }
        collider.setBrakeTorque(torque);
    }
    // Runs after the loop so that it overwrites the rear torques, anti-lock cap included.
    if (!input.handbrake) {
        return;
    }
    for (engine::WheelCollider* wheel : colliders_.rear) {
        wheel->setBrakeTorque(settings_.maximumBrake * kHandbrakeTorqueFactor);
    }
}

// Compression differing by 0.2 with a stiffness of 5000 gives 1000 N, up on the more compressed
// side and down on the other. With both wheels grounded the two forces cancel in sum and only
// resist the roll; a lifted wheel gets none.
void VehicleController::holdAntiRoll(engine::RigidBody& body, const Axle& axle) const {
    if (!axle.left || !axle.right) {
        return;
    }
    // The more compressed side is pushed up and the other pulled down, as an anti-roll bar does.
    const float force =
        (axle.right->compression() - axle.left->compression()) * settings_.antiRollStiffness;
    if (std::abs(force) < 1.0f) {
        return;
    }
    const glm::vec3 up = transform().up();
    if (axle.left->isGrounded()) {
        body.addForceAtPosition(-up * force, axle.left->mountPoint());
    }
    if (axle.right->isGrounded()) {
        body.addForceAtPosition(up * force, axle.right->mountPoint());
    }
}

void VehicleController::holdYawAndSlip(engine::RigidBody& body, float forwardSpeed) const {
    const float strength = settings_.steeringAssist;
    if (std::abs(forwardSpeed) < 2.0f || strength <= 0.0f) {
        return;
    }
    const glm::vec3 up = transform().up();
    if (settings_.esp) {
        const auto* fl = frontLeft_.collider.get();
        const float steerAngle = fl ? glm::radians(fl->steerAngle()) : 0.0f;
        // The yaw rate the steered wheels ask for: at 20 m/s, 5 degrees and a 2.6 m wheelbase
        // about 0.67 rad/s. Only the difference from it is damped, so an intended turn is not
        // fought.
        const float askedYaw = forwardSpeed * std::tan(steerAngle) / wheelbase_;
        const float extraYaw = glm::dot(body.angularVelocity(), up) - askedYaw;
        body.addTorque(-up * extraYaw * kYawDamping * strength, engine::ForceMode::Acceleration);
    }
    const auto* rl = rearLeft_.collider.get();
    const auto* rr = rearRight_.collider.get();
    if (settings_.steeringHelper && rl && rr) {
        const glm::vec3 rearAxle = 0.5f * (rl->mountPoint() + rr->mountPoint());
        const glm::vec3 right = transform().right();
        // Sideways speed of the rear axle's midpoint; pushing against it brings a stepping-out
        // tail back. Acceleration mode makes the help independent of the car's mass.
        const float slide = glm::dot(body.pointVelocity(rearAxle), right);
        body.addForce(-right * slide * kSlipDamping * strength, engine::ForceMode::Acceleration);
    }
}

void VehicleController::assistBraking(engine::RigidBody& body, const VehicleInput& input,
                                      float forwardSpeed) const {
    // Stops below 1 m/s so the extra force cannot push a nearly halted car backwards; a car
    // rolling backwards gets no help either.
    if (input.brake <= 0.0f || forwardSpeed < 1.0f) {
        return;
    }
    const float deceleration = input.brake * settings_.brakingAssist * kBrakeAssistDeceleration;
    body.addForce(-transform().forward() * deceleration, engine::ForceMode::Acceleration);
}

void VehicleController::applyAirDrag(engine::RigidBody& body) const {
    const glm::vec3 velocity = body.velocity();
    const float speed = glm::length(velocity);
    if (speed < 0.1f) {
        return;
    }
    // Velocity times its own length makes the drag grow with the square of speed: twice as fast,
    // four times the force. It opposes the whole movement, not just the forward part.
    body.addForce(-velocity * speed * Powertrain::airDragCoefficient(settings_));
}

void VehicleController::limitTopSpeed(engine::RigidBody& body, float forwardSpeed, float dt) const {
    const float excess = forwardSpeed - settings_.topSpeed / kMetresPerSecondToKmh;
    if (excess <= 0.0f) {
        return;
    }
    // excess / dt would remove the surplus in one step; the cap turns a large surplus into a
    // steady slowdown. With a 0.02 s step, 0.1 m/s too fast asks for 5 m/s², while 1 m/s would ask
    // for 50 and gets 20.
    const float hold = std::min(excess / dt, kTopSpeedHold);
    body.addForce(-transform().forward() * hold, engine::ForceMode::Acceleration);
}

void VehicleController::placeWheelModels() const {
    const engine::RigidBody* body = body_.get();
    const glm::quat frame = body ? body->transform().rotation() : transform().rotation();
    placeWheelModel(frontLeft_, frame, frontCamber_, true);
    placeWheelModel(frontRight_, frame, frontCamber_, false);
    placeWheelModel(rearLeft_, frame, rearCamber_, true);
    placeWheelModel(rearRight_, frame, rearCamber_, false);
    for (const VehicleWheel& wheel : extraRearWheels_) {
        const engine::WheelCollider* collider = wheel.collider.get();
        // Extra wheels carry no side of their own, so the sign of the mount's x in the car's space
        // decides which way they lean.
        const bool left =
            collider && transform().inverseTransformPoint(collider->mountPoint()).x < 0.0f;
        placeWheelModel(wheel, frame, rearCamber_, left);
    }
}

// Takes the collider's rotation apart to slip the camber in: removing the car's frame and the
// steering leaves the rolling spin, and the lean goes between steering and spin. Applied after the
// spin, it would wobble round with the wheel. With zero camber the result equals the collider's
// own rotation.
void VehicleController::placeWheelModel(const VehicleWheel& wheel, const glm::quat& frame,
                                        float camber, bool left) {
    const engine::WheelCollider* collider = wheel.collider.get();
    engine::Entity* model = wheel.model.get();
    if (!collider || !model) {
        return;
    }
    const engine::WheelPose pose = collider->worldPose();
    const glm::quat steer =
        glm::angleAxis(glm::radians(collider->steerAngle()), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat spin = glm::inverse(frame * steer) * pose.rotation;
    // Negative camber leans the top of the wheel towards the car on either side.
    const float roll = glm::radians(left ? camber : -camber);
    const glm::quat lean = glm::angleAxis(roll, glm::vec3(0.0f, 0.0f, 1.0f));
    model->transform().setPosition(pose.position);
    model->transform().setRotation(frame * steer * lean * spin);
}

}  // namespace platform::vehicle
