/*
 * Moves one traffic car by writing its transform directly. Each drive() call advances z and, while
 * a glide is under way, lets advanceLaneChange() supply x and some extra yaw. The choice of lane
 * lies with the pool: a message reaches onChangeLines(), which asks the pool, and the pool answers
 * by calling beginLaneChange().
 */
#include "template/traffic/KV_TrafficCar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.hpp"
#include "engine/core/Transform.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"

namespace racing {

namespace {

/// Eases in and out, so a lane change starts and ends without a jolt.
[[nodiscard]] float smoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

[[nodiscard]] float facingYaw(bool oncoming) {
    return oncoming ? 180.0f : 0.0f;
}

}  // namespace

void KV_TrafficCar::awake() {
    onMessage(kChangeLinesMessage, [this](const std::any&) { onChangeLines(); });
}

void KV_TrafficCar::place(int lane, const glm::vec3& position, bool oncoming, float speed) {
    lane_ = lane;
    oncoming_ = oncoming;
    speed_ = speed;
    change_ = {};
    transform().setPosition(position);
    transform().setEulerAngles({0.0f, facingYaw(oncoming), 0.0f});
}

void KV_TrafficCar::beginLaneChange(int lane, float x, float seconds, float speed) {
    // The glide starts from the car's present x, so it does not jump. The duration later divides
    // the elapsed time and must be above zero.
    change_ = {true, transform().position().x, x, 0.0f, seconds};
    lane_ = lane;
    speed_ = speed;
}

void KV_TrafficCar::drive(float deltaTime) {
    glm::vec3 position = transform().position();
    const float heading = oncoming_ ? -1.0f : 1.0f;
    position.z += heading * speed_ * deltaTime;
    // Rebuilt from the facing on each call, so the glide's yaw does not add up and the car is
    // straight again on the first call after the glide.
    float yaw = facingYaw(oncoming_);
    if (change_.active) {
        advanceLaneChange(deltaTime, position.x, yaw);
    }
    transform().setPosition(position);
    transform().setEulerAngles({0.0f, yaw, 0.0f});
}

void KV_TrafficCar::advanceLaneChange(float deltaTime, float& x, float& yaw) {
    const float before = smoothStep(std::clamp(change_.elapsed / change_.seconds, 0.0f, 1.0f));
    change_.elapsed += deltaTime;
    const float t = std::clamp(change_.elapsed / change_.seconds, 0.0f, 1.0f);
    const float after = smoothStep(t);
    // Gliding from 1.75 to 5.25 in 2 s, the car is at 3.5 after 1 s.
    x = change_.fromX + (change_.toX - change_.fromX) * after;
    // Turn the nose into the glide: the sideways step against the forward step of this tick.
    const float sideways = (change_.toX - change_.fromX) * (after - before);
    const float forward = speed_ * deltaTime;
    if (forward > 0.0f) {
        const float heading = oncoming_ ? -1.0f : 1.0f;
        // A step of 0.1 m sideways and 0.5 m forward turns the nose about 11 degrees. The heading
        // flips the sign for an oncoming car, whose base yaw is 180.
        yaw += glm::degrees(std::atan2(sideways * heading, forward));
    }
    if (t >= 1.0f) {
        change_.active = false;
    }
}

void KV_TrafficCar::onChangeLines() {
    if (change_.active) {
        return;
    }
    if (auto* pool = entity().getComponentInParent<KV_TrafficPooling>()) {
        pool->changeLanes(*this);
    }
}

}  // namespace racing
