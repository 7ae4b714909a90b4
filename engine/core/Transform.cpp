/*
 * Works out world poses from local ones only when they are read. A setter marks the pose and those
 * below it stale, and the next read runs refresh, which brings stale parents up to date first.
 * World-space setters convert into the parent's space and go through the local setters, so the
 * marking happens in one place. Const reads may fill the mutable caches, so between threads they
 * count as writes.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.hpp"

namespace engine {

Transform* Transform::parent() const {
    Entity* p = entity_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setPosition(const glm::vec3& position) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(position) : position);
}

void Transform::setRotation(const glm::quat& rotation) {
    const Transform* p = parent();
    // World is parent times local, so the parent is undone on the left: under a parent at yaw 90,
    // a world yaw of 120 is stored as 30.
    setLocalRotation(p ? glm::inverse(p->rotation()) * rotation : rotation);
}

void Transform::refresh() const {
    // Translation x rotation x scale, written out: the rotation's columns scaled, the position
    // as the last column.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    if (const Transform* p = parent()) {
        const WorldPose& above = p->world();
        world_.matrix = above.matrix * local;
        world_.rotation = above.rotation * localRotation_;
        world_.scale = above.scale * localScale_;
    } else {
        world_ = {local, localRotation_, localScale_};
    }
    stale_ = false;
    inverseStale_ = true;
}

void Transform::changed() {
    // Once per change, not per pose below: an atomic add is dear and a car has many parts.
    changes_.fetch_add(1, std::memory_order_relaxed);
    markStale();
}

void Transform::markStale() {
    if (stale_) {
        return;
    }
    stale_ = true;
    for (Entity* child : entity_.children()) {
        child->transform().markStale();
    }
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    // Children placed in world space ask this of their parent every step.
    const glm::mat4& toWorld = localToWorld();
    // Tested only after the read above, because a refresh in that read is what sets the flag.
    if (inverseStale_) {
        worldToLocal_ = glm::inverse(toWorld);
        inverseStale_ = false;
    }
    return glm::vec3(worldToLocal_ * glm::vec4(world, 1.0f));
}

void Transform::rotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // A quarter turn about +y with the pivot at the origin takes (1, 0, 0) to (0, 0, -1).
    setPosition(pivot + turn * (position() - pivot));
    setRotation(turn * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target at this position gives no direction, and normalizing would yield NaN, so the
    // rotation stays as it is.
    if (glm::length(direction) < 1e-6f) {
        return;
    }
    const glm::vec3 forward = glm::normalize(direction);
    glm::vec3 right = glm::cross(worldUp, forward);
    // Looking straight along worldUp leaves the cross product near zero, so world +x stands in as
    // right.
    if (glm::length(right) < 1e-6f) {
        right = glm::vec3(1, 0, 0);
    }
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(forward, right);
    setRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

glm::quat Transform::fromEuler(const glm::vec3& degrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat roll = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    // The rightmost factor acts on a vector first: roll, then pitch, then yaw, about the parent's
    // axes.
    return yaw * pitch * roll;
}

glm::vec3 Transform::toEuler(const glm::quat& rotation) {
    // Inverse of fromEuler: R = Ry * Rx * Rz, so m[2][1] (row 1 of the forward column) is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the value just past 1, where asin returns NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin covers -90 to 90 only, so a pitch of 120 reads back as (60, 180, 180), the same
    // rotation in other angles.
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near straight up or down, yaw and roll turn about the same axis, so yaw takes both: (90,
        // 50, 20) reads back as (90, 30, 0).
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        // Negative angles move up by a full turn, so -30 comes out as 330.
        return d < 0.0f ? d + 360.0f : d;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

}  // namespace engine
