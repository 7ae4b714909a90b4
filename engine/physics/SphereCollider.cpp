/*
 * Turns a radius and the entity's scale into a Bullet sphere and its volume, both through one
 * scaled radius so that they agree.
 */
#include "engine/physics/SphereCollider.hpp"

#include <algorithm>
#include <numbers>

#include <btBulletCollisionCommon.h>

namespace engine {

void SphereCollider::setRadius(float radius) {
    radius_ = acceptSize(radius, radius_, "sphere radius");
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

float SphereCollider::volume(const glm::vec3& scale) const {
    const float r = scaledRadius(scale);
    return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
}

float SphereCollider::scaledRadius(const glm::vec3& scale) const {
    // Mirrored axes count by size: radius 0.5 at scale (-2, 1, 1) gives 1.0.
    const glm::vec3 s = glm::abs(scale);
    return radius_ * std::max({s.x, s.y, s.z});
}

}  // namespace engine
