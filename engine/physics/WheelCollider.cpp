/*
 * Simulates a wheel as one downward ray per step. simulate turns the hit distance into a
 * suspension length, the length and closing speed into a load, and the load into the limit on the
 * tyre forces, then pushes the body at the contact. It stores the contact, length and spin, which
 * groundHit, worldPose and rpm read between steps. When the ray misses, leaveGround clears the
 * contact and spinFreely turns the wheel by its own inertia.
 */
#include "engine/physics/WheelCollider.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Below this a wheel turns no torque into force; it keeps the divisions finite.
constexpr float kMinRadius = 0.01f;
// Sideways slip is measured against at least this rolling speed, so it stays finite at rest.
constexpr float kMinSlipSpeed = 1.0f;

}  // namespace

void WheelCollider::setRadius(float radius) {
    radius_ = acceptSize(radius, radius_, "radius");
}

void WheelCollider::setSuspensionDistance(float distance) {
    suspensionDistance_ = acceptSize(distance, suspensionDistance_, "suspension distance");
}

void WheelCollider::setSpring(float spring) {
    spring_ = acceptSize(spring, spring_, "spring");
}

void WheelCollider::setDamper(float damper) {
    damper_ = acceptSize(damper, damper_, "damper");
}

void WheelCollider::setTargetPosition(float position) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    if (!(position >= 0.0f && position <= 1.0f)) {
        Log::warning("Wheel collider of " + entity().name() + ": target position " +
                     std::to_string(position) + " refused, it must lie between 0 and 1");
        return;
    }
    targetPosition_ = position;
}

void WheelCollider::setMass(float mass) {
    mass_ = acceptSize(mass, mass_, "mass");
}

void WheelCollider::setForwardFriction(float grip) {
    forwardFriction_ = acceptSize(grip, forwardFriction_, "forward friction");
}

void WheelCollider::setSidewaysFriction(float grip) {
    sidewaysFriction_ = acceptSize(grip, sidewaysFriction_, "sideways friction");
}

void WheelCollider::setMotorTorque(float torque) {
    if (!std::isfinite(torque)) {
        Log::warning("Wheel collider of " + entity().name() + ": motor torque refused, not finite");
        return;
    }
    motorTorque_ = torque;
}

void WheelCollider::setBrakeTorque(float torque) {
    brakeTorque_ = acceptSize(torque, brakeTorque_, "brake torque");
}

void WheelCollider::setSteerAngle(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::warning("Wheel collider of " + entity().name() + ": steer angle refused, not finite");
        return;
    }
    steerAngle_ = degrees;
}

float WheelCollider::rpm() const {
    return spinSpeed_ * 60.0f / kTwoPi;
}

std::optional<WheelHit> WheelCollider::groundHit() const {
    if (!grounded_) {
        return std::nullopt;
    }
    // simulate leaves the pointer in hit_ unset and keeps the collider in hitCollider_, so it is
    // filled in here at the time of the call.
    WheelHit hit = hit_;
    hit.collider = hitCollider_.get();
    return hit;
}

WheelPose WheelCollider::worldPose() const {
    const RigidBody* body = attachedRigidBody();
    // The body's axes are used, as in simulate, so the wheel hangs along the line the ray was cast
    // on.
    const glm::quat frame = body ? body->transform().rotation() : transform().rotation();
    // Before the first step suspensionLength_ is still 0, so a wheel off the ground takes the full
    // distance instead of the stored length.
    const float length = grounded_ ? suspensionLength_ : suspensionDistance_;
    const glm::vec3 position = mountPoint() - frame * glm::vec3(0.0f, length, 0.0f);
    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle_), glm::vec3(0, 1, 0));
    const glm::quat spin = glm::angleAxis(spinAngle_, glm::vec3(1, 0, 0));
    // Read from right to left: the wheel spins about its axle, then the axle is steered, then both
    // follow the body.
    return {position, frame * steer * spin};
}

glm::vec3 WheelCollider::mountPoint() const {
    return transform().transformPoint(center());
}

std::unique_ptr<btCollisionShape> WheelCollider::makeShape(const glm::vec3& /*scale*/) const {
    // The ray in simulate finds the ground, so there is no shape to build.
    return nullptr;
}

float WheelCollider::volume(const glm::vec3& /*scale*/) const {
    return 0.0f;
}

void WheelCollider::simulate(Physics& physics, RigidBody& body, float dt) {
    const glm::quat bodyRotation = body.transform().rotation();
    const glm::vec3 up = bodyRotation * glm::vec3(0, 1, 0);
    // The ray ends at the bottom of the wheel at full extension: 0.3 + 0.35 = 0.65 m below the
    // mount with the defaults.
    const auto ground =
        physics.castWheelRay(mountPoint(), -up, suspensionDistance_ + radius_, body);
    if (!ground) {
        leaveGround();
        spinFreely(dt);
        return;
    }
    grounded_ = true;
    // A hit at 0.5 m with radius 0.35 leaves a length of 0.15, half of the default travel. A hit
    // nearer than the radius clamps to 0, so the spring force stops growing at full compression.
    suspensionLength_ = std::clamp(ground->distance - radius_, 0.0f, suspensionDistance_);
    // A wheel without travel would divide by zero here, so on the ground it counts as fully
    // compressed.
    compression_ =
        suspensionDistance_ > 0.0f ? 1.0f - suspensionLength_ / suspensionDistance_ : 1.0f;

    // Slip is measured against the ground's own motion, so a wheel carried along by a moving
    // platform does not slip.
    const glm::vec3 groundVelocity =
        ground->rigidBody ? ground->rigidBody->pointVelocity(ground->point) : glm::vec3(0.0f);
    const glm::vec3 slipVelocity = body.pointVelocity(ground->point) - groundVelocity;
    // Moving towards the ground counts as positive, so the damper adds load while the suspension
    // closes and takes load away as it opens.
    const float load = suspensionLoad(body, up, glm::dot(slipVelocity, -up));

    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle_), up);
    const ContactFrame frame =
        contactFrame(ground->normal, steer * (bodyRotation * glm::vec3(0, 0, 1)));
    const TyreForce tyre = tyreForce(body, ground->point, frame, slipVelocity, load, dt);
    const glm::vec3 force =
        frame.normal * load + frame.forward * tyre.longitudinal + frame.right * tyre.lateral;
    // Holding a car up must not keep it awake; the motor wakes it (Physics::simulateWheels).
    body.applySupportForce(force, ground->point);
    // A movable ground body takes the opposite push, so a car weighs on what it stands on.
    if (ground->rigidBody && ground->rigidBody->inWorld() && !ground->rigidBody->isKinematic()) {
        ground->rigidBody->applySupportForce(-force, ground->point);
    }

    const float rollingSpeed = glm::dot(slipVelocity, frame.forward);
    hit_.point = ground->point;
    hit_.normal = frame.normal;
    hit_.force = load;
    hit_.forwardSlip = tyre.forwardSlip;
    hit_.sidewaysSlip =
        glm::dot(slipVelocity, frame.right) / std::max(std::abs(rollingSpeed), kMinSlipSpeed);
    hitCollider_ = ground->collider;
    // On the ground the spin follows the rolling speed, not the torque: 3.5 m/s on a 0.35 m radius
    // gives 10 rad/s. Wheelspin and locking show in forwardSlip instead.
    spinSpeed_ = rollingSpeed / std::max(radius_, kMinRadius);
    // Wrapping to within one turn either way keeps the angle small, so float precision holds on
    // long drives.
    spinAngle_ = std::fmod(spinAngle_ + spinSpeed_ * dt, kTwoPi);
}

float WheelCollider::suspensionLoad(const RigidBody& body, const glm::vec3& up,
                                    float closingSpeed) const {
    // The wheel's share of the weight preloads the spring, so the body rests at the target
    // position whatever the spring rate; the spring and damper then act about that rest.
    const float share = body.mass() / static_cast<float>(std::max(1, body.wheelCount()));
    // up.y is the cosine of the body's tilt: at 60 degrees half the weight preloads the spring,
    // and upside down none does.
    const float upright = std::max(0.0f, up.y);
    const float weight =
        body.useGravity() ? share * glm::length(Physics::gravity()) * upright : 0.0f;
    // With the defaults the rest length is 0.15 m; a wheel pushed up to 0.10 m adds 35000 * 0.05 =
    // 1750 N to the preload.
    const float targetLength = suspensionDistance_ * (1.0f - targetPosition_);
    // A fast rebound can make the sum negative; the floor of 0 keeps the suspension from pulling
    // the body down.
    return std::max(0.0f,
                    weight + spring_ * (targetLength - suspensionLength_) + damper_ * closingSpeed);
}

WheelCollider::ContactFrame WheelCollider::contactFrame(const glm::vec3& normal,
                                                        const glm::vec3& heading) {
    // Removing the part along the normal lays the heading flat on the ground, so on a slope the
    // drive pushes along the surface.
    glm::vec3 forward = heading - normal * glm::dot(heading, normal);
    // A heading straight along the normal leaves nothing to normalize; zero replaces the NaN, and
    // the cross product below makes right zero as well.
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0.0f);
    return {normal, forward, glm::cross(normal, forward)};
}

WheelCollider::TyreForce WheelCollider::tyreForce(const RigidBody& body, const glm::vec3& point,
                                                  const ContactFrame& frame,
                                                  const glm::vec3& slipVelocity, float load,
                                                  float dt) const {
    // The motor drives; the brake holds against motion and motor up to its torque, and never
    // pushes past standstill. Sideways the tyre tries to cancel the slide within this step. Each
    // wheel asks for its share of what would stop the motion at its contact, counting the turn
    // that a push below the centre of mass causes: asking for more makes the body rock.
    const auto wheels = static_cast<float>(std::max(1, body.wheelCount()));
    const float radius = std::max(radius_, kMinRadius);
    const float drive = motorTorque_ / radius;
    const float brakeLimit = brakeTorque_ / radius;
    // Stopping 2 m/s within 0.02 s at a denominator of 0.001 takes 100000 N, so each of four
    // wheels asks for 25000 N.
    const float stopForce = -glm::dot(slipVelocity, frame.forward) /
                            body.impulseDenominator(point, frame.forward) / wheels / dt;
    // The brake closes the gap between drive and stopForce as far as its limit allows. With drive
    // 1000 and stopForce -3000, a limit of 2500 gives -1500, while a limit of 5000 gives exactly
    // -3000 and no more.
    const float wantedAlong = drive + std::clamp(stopForce - drive, -brakeLimit, brakeLimit);
    const float wantedAcross = -glm::dot(slipVelocity, frame.right) /
                               body.impulseDenominator(point, frame.right) / wheels / dt;

    // Each direction within its own grip, then both within the friction ellipse.
    const float forwardLimit = forwardFriction_ * load;
    const float sideLimit = sidewaysFriction_ * load;
    TyreForce tyre;
    tyre.longitudinal = std::clamp(wantedAlong, -forwardLimit, forwardLimit);
    tyre.lateral = std::clamp(wantedAcross, -sideLimit, sideLimit);
    // A limit of 0 has already clamped the force to 0, so its use is 0 and not 0 / 0.
    const float forwardUse = forwardLimit > 0.0f ? tyre.longitudinal / forwardLimit : 0.0f;
    const float sideUse = sideLimit > 0.0f ? tyre.lateral / sideLimit : 0.0f;
    // With both directions at their limits the use is about 1.41, so each force is cut to about 71
    // percent.
    const float use = std::sqrt(forwardUse * forwardUse + sideUse * sideUse);
    if (use > 1.0f) {
        tyre.longitudinal /= use;
        tyre.lateral /= use;
    }
    // Measured after the ellipse cut, so hard cornering also raises forward slip. Wanting 4000 N
    // and passing on 3000 N at a limit of 3000 gives 0.33.
    const float lost = std::abs(wantedAlong) - std::abs(tyre.longitudinal);
    const float slip = forwardLimit > 0.0f ? std::clamp(lost / forwardLimit, 0.0f, 1.0f) : 0.0f;
    tyre.forwardSlip = wantedAlong < 0.0f ? -slip : slip;
    return tyre;
}

// spinSpeed_ is left alone so that spinFreely carries on from the last rolling speed.
void WheelCollider::leaveGround() {
    grounded_ = false;
    compression_ = 0.0f;
    suspensionLength_ = suspensionDistance_;
    hitCollider_ = {};
}

void WheelCollider::spinFreely(float dt) {
    const float radius = std::max(radius_, kMinRadius);
    // The wheel counts as a solid disc: 20 kg at 0.35 m gives 1.225. The floor keeps a massless
    // wheel from dividing by zero.
    const float inertia = std::max(0.5f * mass_ * radius * radius, 1e-3f);
    spinSpeed_ += motorTorque_ / inertia * dt;
    // The brake shortens the size of the spin and stops at 0, so it cannot turn the wheel
    // backwards; copysign then restores the direction.
    const float braked = std::max(0.0f, std::abs(spinSpeed_) - brakeTorque_ / inertia * dt);
    spinSpeed_ = std::copysign(braked, spinSpeed_);
    spinAngle_ = std::fmod(spinAngle_ + spinSpeed_ * dt, kTwoPi);
}

}  // namespace engine
