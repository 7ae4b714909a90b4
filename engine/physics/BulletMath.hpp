/*
 * Converts vectors, quaternions and poses between GLM and Bullet by copying components, without
 * changing axes or units.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Conversions between the engine's GLM types and Bullet's; used only inside engine/physics.
inline btVector3 toBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

inline btQuaternion toBullet(const glm::quat& q) {
    // Bullet's constructor takes w last and GLM's takes it first, so the order differs between the
    // two quaternion conversions; mixing them up would still compile.
    return {q.x, q.y, q.z, q.w};
}

inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

inline btTransform toBullet(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}

}  // namespace engine
