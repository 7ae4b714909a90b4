/*
 * Turns a camera rig either by gliding it to a named pose or by following the player's swipes.
 * camAnim() picks the pose and starts a countdown in sure; while that has not dropped below zero,
 * update() glides, and afterwards it hands the rig to swipe(). The rig carries the rotation, while
 * the child camera found in start() carries the offset. The swipe speeds last between frames, so
 * the rig coasts to a stop after a drag.
 */
#include "game/garage/CameraController.hpp"

#include <algorithm>
#include <array>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"

namespace game {
namespace {

// Rows are found by exact name, so a changed name, odd spelling included, must change wherever
// camAnim() is given it.
constexpr std::array<CameraController::Pose, 9> kPoses{{
    {"mainmenu", -5.7f, -5.7f, -24.0f, 0.0f, {0.0f, 0.0f, 4.57f}},
    {"garage", -12.0f, -12.0f, 40.0f, 0.0f, {-1.0f, -0.17f, 4.57f}},
    {"upgrade", -2.7f, -2.7f, 42.0f, -8.0f, {-1.7f, 0.0f, 4.57f}},
    {"color", -5.0f, -5.0f, 51.0f, -8.0f, {-1.7f, 0.0f, 4.57f}},
    {"sticker", -25.0f, -25.0f, 58.0f, -8.0f, {-1.7f, -0.25f, 4.57f}},
    {"wheel", 0.0f, -0.05f, 80.0f, -8.0f, {-1.7f, -0.25f, 3.0f}},
    {"suspansion", -0.2f, -0.2f, -55.0f, -8.0f, {-2.2f, -0.25f, 6.22f}},
    {"camber", -2.0f, -2.0f, -10.0f, -8.0f, {-1.7f, 0.0f, 4.0f}},
    {"plate", 0.55f, -0.05f, 13.0f, -16.0f, {-1.0f, 0.0f, 3.5f}},
}};

/// Swipe speeds are in screen pixels; a hundred of them turn the rig one degree per frame.
constexpr float kPixelsPerDegree = 100.0f;

/// An angle as the engine reports it (0 to 360) taken between -180 and 180.
float signedAngle(float degrees) {
    // 350 becomes -10, while 180 stays as it is.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

// These two poses ease the pitch at the glide's own rate and move the camera at a fixed rate; the
// others follow the section rules in glide().
bool isOverviewPose(std::string_view name) {
    return name == "mainmenu" || name == "garage";
}

}  // namespace

std::optional<CameraController::Pose> CameraController::poseNamed(std::string_view name) {
    const auto found = std::find_if(kPoses.begin(), kPoses.end(),
                                    [name](const Pose& pose) { return pose.name == name; });
    if (found == kPoses.end()) {
        return std::nullopt;
    }
    return *found;
}

// Clears the leftover swipe speeds too, or the rig would drift off the new pose once the glide
// ends. The name is not checked here: with an unknown one the rig holds still until the countdown
// runs out.
void CameraController::camAnim(std::string_view name) {
    anim = std::string(name);
    sure = kGlideSeconds;
    _xRotation = 0.0f;
    _yYRotation = 0.0f;
}

// Gates new drags only; speed already gathered keeps turning the rig until it decays.
void CameraController::Oynat(bool on) {
    oynat = on;
}

void CameraController::update() {
    const float dt = engine().clock().deltaTime();
    // The test is strict, so a countdown of exactly zero still glides for one more frame.
    if (sure < 0.0f) {
        swipe();
    } else {
        glide(dt);
    }
}

void CameraController::swipe() {
    const auto* input = engine().findModule<engine::Input>();
    if (oynat && input && input->touchCount() > 0) {
        const engine::Touch& first = input->touches().front();
        if (first.phase == engine::TouchPhase::Moved) {
            _xRotation += first.deltaPosition.x;
            _yYRotation += first.deltaPosition.y;
        }
    }
    // The decay comes before the turn, so this frame's movement is already damped once.
    const float r = std::clamp(_lerpRate, 0.0f, 1.0f);
    // With a rate of 0.1, a 50 pixel drag leaves a speed of 45, which turns the rig 0.45 degrees
    // this frame. A rate of 1 cancels swiping altogether, and 0 never slows it.
    _xRotation -= _xRotation * r;
    _yYRotation -= _yYRotation * r;

    engine::Transform& rig = transform();
    glm::vec3 angles = rig.localEulerAngles();
    angles.x += _yYRotation / kPixelsPerDegree;
    angles.y += _xRotation / kPixelsPerDegree;
    rig.setLocalEulerAngles(angles);

    // The camera never goes below the car nor higher than 60 degrees above it.
    glm::vec3 limited = rig.localEulerAngles();
    // Allowed pitches lie between 300 and 360, where 360 is level. A pitch of 5 has passed level
    // and returns to 360; 250 has climbed too far and returns to 300.
    if (limited.x < 100.0f) {
        limited.x = 360.0f;
    } else if (limited.x < 300.0f) {
        limited.x = 300.0f;
    } else {
        return;
    }
    rig.setLocalEulerAngles(limited);
}

void CameraController::glide(float dt) {
    sure -= dt;
    const std::optional<Pose> pose = poseNamed(anim);
    if (!pose) {
        return;
    }
    // The share of the remaining gap closed this frame. Capping it at 1 makes a long frame land on
    // the pose instead of overshooting it.
    const float k = std::clamp(dt * deger, 0.0f, 1.0f);
    const bool overview = isOverviewPose(pose->name);
    engine::Transform& rig = transform();

    glm::vec3 angles = rig.localEulerAngles();
    // A reading above 180 is a negative pitch, so 350 is eased as -10 towards the upper pitch.
    // Readings up to 180 head for the lower pitch.
    if (angles.x > 180.0f) {
        const float pitch = angles.x - 360.0f;
        angles.x = pitch + (pose->upperPitch - pitch) * k;
    } else {
        // Early in the game the section poses level the camera slowly; later they snap.
        const float slow =
            std::clamp(static_cast<float>(engine().clock().time()) / 100.0f, 0.0f, 1.0f);
        // For a section pose the share grows with the clock: 0.3 of the gap per frame at 30
        // seconds, the whole gap from 100 seconds on.
        angles.x += (pose->lowerPitch - angles.x) * (overview ? k : slow);
    }
    rig.setLocalEulerAngles(angles);

    // Read back after each write, so the next axis starts from the angles as the engine now
    // reports them.
    angles = rig.localEulerAngles();
    // The signed form keeps the turn short: from 350 to a yaw of 40 the rig moves 50 degrees
    // forward, not 310 back.
    const float yaw = signedAngle(angles.y);
    angles.y = yaw + (pose->yaw - yaw) * k;
    rig.setLocalEulerAngles(angles);

    angles = rig.localEulerAngles();
    const float roll = signedAngle(angles.z);
    angles.z = roll + (pose->roll - roll) * k;
    rig.setLocalEulerAngles(angles);

    if (engine::Transform* camera = cameraTransform()) {
        // An overview pose moves the camera at a rate of 5 a second, so a 0.02 second frame closes
        // a tenth of the gap.
        const float c = overview ? std::clamp(dt * 5.0f, 0.0f, 1.0f) : k;
        const glm::vec3 p = camera->localPosition();
        camera->setLocalPosition(p + (pose->camera - p) * c);
    }
}

void CameraController::start() {
    if (auto* camera = entity().getComponentInChildren<engine::Camera>(true)) {
        camera_ = &camera->entity();
    }
}

// Gives nullptr before start() has found a camera, or when there is none; glide() then moves the
// rig alone.
engine::Transform* CameraController::cameraTransform() const {
    engine::Entity* camera = camera_.get();
    return camera ? &camera->transform() : nullptr;
}

}  // namespace game
