/*
 * Poses the race camera from the target car each time `lateUpdate` runs. The chase views ease a
 * stored heading and height towards the car's, the first-person view copies the car's pose, and
 * the end orbit takes over from both once `ended_` is set. Shake and tilt are then laid over a
 * chase pose, which is rebuilt from scratch on the next run, so these offsets never pile up.
 * `setTarget` has to supply a car first; without one the camera stays where it is.
 */
#include "template/camera/KV_CarCamera.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace racing {

namespace {

constexpr float kChaseHeight = 2.2f;
constexpr float kLookHeight = 1.0f;
constexpr float kFarScale = 1.6f;
constexpr float kFarHeightScale = 1.5f;
constexpr float kRotationDamping = 3.0f;
constexpr float kHeightDamping = 2.0f;
// Reduced motion follows at this share of the usual damping: slower, smoother turns.
constexpr float kReducedMotionDamping = 0.5f;
// An offset in the car's own axes; `firstPerson` turns it into a world position.
constexpr glm::vec3 kDriverEye{-0.35f, 1.15f, 0.1f};
constexpr float kChaseFieldOfView = 60.0f;
constexpr float kFirstPersonFieldOfView = 70.0f;
constexpr float kOrbitDegreesPerSecond = 20.0f;
constexpr float kOrbitScale = 1.3f;
// Shake starts above motorway speed and grows to its full size 25 m/s faster than that.
constexpr float kShakeFromSpeed = 25.0f;
constexpr float kShakeAmplitude = 0.06f;
constexpr float kTiltDegreesPerSideSpeed = 0.6f;
// With 0.6 degrees for each m/s of side speed, this limit is reached at about 8.3 m/s sideways.
constexpr float kMaxTiltDegrees = 5.0f;

/// The fraction of the way to its goal that damping at `rate` covers in `deltaTime`, the same
/// at any frame rate.
[[nodiscard]] float approach(float rate, float deltaTime) {
    // At rate 3 a 1/60 s step covers about 4.9% of the gap. Two of them cover 9.5%, the same as
    // one 1/30 s step.
    return 1.0f - std::exp(-rate * deltaTime);
}

[[nodiscard]] float headingOf(const engine::Entity& car) {
    const glm::vec3 forward = car.transform().forward();
    // `atan2(x, z)` makes 0 degrees face +z and 90 degrees face +x. `flatDirection` relies on the
    // same convention to turn the angle back into a vector.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

[[nodiscard]] float towardsAngle(float from, float to, float fraction) {
    // The remainder lies within -180 to 180, so the turn takes the short way round: from 350 to 10
    // is +20, not -340. The result is not wrapped and may pass 360, which the sine and cosine in
    // `flatDirection` accept.
    const float difference = std::remainder(to - from, 360.0f);
    return from + difference * fraction;
}

[[nodiscard]] glm::vec3 flatDirection(float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

[[nodiscard]] glm::vec3 velocityOf(const engine::Entity& car) {
    const auto* body = car.getComponent<engine::RigidBody>();
    // A car without a rigid body counts as standing still, which gives no shake and lets the tilt
    // settle to zero.
    return body ? body->velocity() : glm::vec3(0.0f);
}

}  // namespace

void KV_CarCamera::awake() {
    entity().setTag(std::string(engine::Camera::kMainCameraTag));
    auto* camera = entity().getComponent<engine::Camera>();
    // A camera component already on the entity is reused; one is added only when there is none.
    camera_ = camera ? camera : &entity().addComponent<engine::Camera>();
    const auto& properties = KV_VantorroProperties::Instance();
    shake_ = properties._shakeCamera;
    tilt_ = properties._tiltCamera;
    setFieldOfView(kChaseFieldOfView);
}

void KV_CarCamera::setTarget(engine::Entity* car, engine::Entity* interior) {
    target_ = car;
    interior_ = interior;
    if (car) {
        // Starts at the new car's heading and height, so the view does not swing over from
        // wherever the last car was.
        snapTo(*car);
    }
    showInterior();
}

void KV_CarCamera::switchView() {
    switch (view_) {
        case CameraView::Chase:
            view_ = CameraView::FarChase;
            break;
        case CameraView::FarChase:
            view_ = CameraView::FirstPerson;
            break;
        case CameraView::FirstPerson:
            view_ = CameraView::Chase;
            break;
    }
    setFieldOfView(view_ == CameraView::FirstPerson ? kFirstPersonFieldOfView : kChaseFieldOfView);
    showInterior();
}

void KV_CarCamera::setFollowDistance(float metres) {
    // NaN compares false with `<= 0`, so the `isfinite` test is what refuses it; once stored it
    // would spoil the chase and orbit positions.
    if (!std::isfinite(metres) || metres <= 0.0f) {
        engine::Log::warning("Camera follow distance " + std::to_string(metres) +
                             " refused; it stays " + std::to_string(followDistance_));
        return;
    }
    followDistance_ = metres;
}

void KV_CarCamera::noteEnd() {
    // A second call must not set `orbitYaw_` back, or the circling camera would jump to where it
    // began.
    if (ended_) {
        return;
    }
    ended_ = true;
    // The orbit sets off from the heading the chase view last held.
    orbitYaw_ = yaw_;
    setFieldOfView(kChaseFieldOfView);
    showInterior();
}

void KV_CarCamera::snapTo(const engine::Entity& car) {
    yaw_ = headingOf(car);
    height_ = car.transform().position().y + kChaseHeight;
    roll_ = 0.0f;
}

void KV_CarCamera::showInterior() {
    if (engine::Entity* interior = interior_.get()) {
        interior->setActive(view_ == CameraView::FirstPerson && !ended_);
    }
}

void KV_CarCamera::setFieldOfView(float degrees) {
    if (engine::Camera* camera = camera_.get()) {
        camera->setFieldOfView(degrees);
    }
}

void KV_CarCamera::lateUpdate() {
    const engine::Entity* car = target_.get();
    if (!car) {
        return;
    }
    const float deltaTime = engine().clock().unscaledDeltaTime();
    // Tested before the view, so the orbit replaces whichever view is chosen and gets neither
    // shake nor tilt.
    if (ended_) {
        orbit(*car, deltaTime);
        return;
    }
    switch (view_) {
        case CameraView::Chase:
            chase(*car, deltaTime, 1.0f, 1.0f);
            break;
        case CameraView::FarChase:
            chase(*car, deltaTime, kFarScale, kFarHeightScale);
            break;
        case CameraView::FirstPerson:
            firstPerson(*car);
            // Returns rather than breaks, which keeps the driver's eye fixed to the car without
            // shake or tilt.
            return;
    }
    // Must follow `chase`, whose `setPosition` and `lookAt` would overwrite the shake and tilt.
    addMotionFeel(*car, deltaTime);
}

void KV_CarCamera::chase(const engine::Entity& car, float deltaTime, float distanceScale,
                         float heightScale) {
    const glm::vec3 carPosition = car.transform().position();
    const float steadiness = reducedMotion_ ? kReducedMotionDamping : 1.0f;
    // The heading is eased before the position is worked out from it. Reduced motion halves the
    // rate from 3 to 1.5.
    yaw_ = towardsAngle(yaw_, headingOf(car), approach(kRotationDamping * steadiness, deltaTime));
    // The far view asks for 2.2 * 1.5 = 3.3 above the car and, at the default distance, 6 * 1.6 =
    // 9.6 behind it.
    const float wantedHeight = carPosition.y + kChaseHeight * heightScale;
    height_ += (wantedHeight - height_) * approach(kHeightDamping * steadiness, deltaTime);
    // Only the heading and the height lag; the distance behind the car stays exact, so the
    // car sits at the same place on screen at any speed.
    glm::vec3 position = carPosition - flatDirection(yaw_) * (followDistance_ * distanceScale);
    // `flatDirection` has no vertical part, so until here the position is at the car's own height.
    position.y = height_;
    transform().setPosition(position);
    transform().lookAt(carPosition + glm::vec3(0.0f, kLookHeight, 0.0f));
}

void KV_CarCamera::firstPerson(const engine::Entity& car) {
    transform().setPosition(car.transform().transformPoint(kDriverEye));
    transform().setRotation(car.transform().rotation());
}

void KV_CarCamera::orbit(const engine::Entity& car, float deltaTime) {
    // 20 degrees a second makes a full circle in 18 seconds.
    orbitYaw_ += kOrbitDegreesPerSecond * deltaTime;
    const glm::vec3 carPosition = car.transform().position();
    glm::vec3 position = carPosition - flatDirection(orbitYaw_) * (followDistance_ * kOrbitScale);
    position.y = carPosition.y + kChaseHeight;
    transform().setPosition(position);
    transform().lookAt(carPosition + glm::vec3(0.0f, kLookHeight, 0.0f));
}

void KV_CarCamera::addMotionFeel(const engine::Entity& car, float deltaTime) {
    const glm::vec3 velocity = velocityOf(car);
    if (shake_ && !reducedMotion_) {
        const float speed = glm::length(velocity);
        // Strength is 0 up to 25 m/s, 0.5 at 37.5 and 1 from 50 on.
        const float strength = std::clamp((speed - kShakeFromSpeed) / kShakeFromSpeed, 0.0f, 1.0f);
        // Sines at unrelated rates read as a rough road and leave the shared random draws alone.
        const auto t = static_cast<float>(engine().clock().unscaledTime());
        const glm::vec3 wobble(std::sin(t * 37.0f), std::sin(t * 53.0f + 1.3f), 0.0f);
        // The camera's rotation turns the wobble into its own sideways and upward axes, so the
        // picture shakes across the screen whichever way the car heads.
        transform().translate(transform().rotation() * wobble * (kShakeAmplitude * strength));
    }
    if (tilt_ && !reducedMotion_) {
        const float sideSpeed = glm::dot(velocity, car.transform().right());
        const float wanted =
            std::clamp(-sideSpeed * kTiltDegreesPerSideSpeed, -kMaxTiltDegrees, kMaxTiltDegrees);
        // Eased, so a sudden slide leans the view gradually instead of snapping it over.
        roll_ += (wanted - roll_) * approach(kRotationDamping, deltaTime);
        // Applies the whole roll rather than its change, because `lookAt` has just set a fresh
        // rotation in this frame.
        transform().rotate({0.0f, 0.0f, roll_});
    }
}

}  // namespace racing
