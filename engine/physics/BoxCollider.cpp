/*
 * Builds a Bullet box from a checked size and the entity's scale, and gives its volume from the
 * same scaled extents.
 */
#include "engine/physics/BoxCollider.hpp"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.hpp"

namespace engine {

void BoxCollider::setSize(const glm::vec3& size) {
    size_ = {acceptSize(size.x, size_.x, "box width"), acceptSize(size.y, size_.y, "box height"),
             acceptSize(size.z, size_.z, "box depth")};
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    // Bullet wants half extents, and abs keeps them positive under a mirroring scale: (2, 1, 4) at
    // scale (-1, 1, 1) gives (1, 0.5, 2).
    return std::make_unique<btBoxShape>(toBullet(glm::abs(size_ * scale) * 0.5f));
}

float BoxCollider::volume(const glm::vec3& scale) const {
    const glm::vec3 extent = glm::abs(size_ * scale);
    return extent.x * extent.y * extent.z;
}

}  // namespace engine
