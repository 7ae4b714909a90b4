/*
 * Turns a radius, a full height and an axis into a Bullet capsule. makeShape and volume both go
 * through scaledSize, so the simulated shape and its weight agree.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <numbers>

#include <btBulletCollisionCommon.h>

namespace engine {

void CapsuleCollider::setRadius(float radius) {
    radius_ = acceptSize(radius, radius_, "capsule radius");
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = acceptSize(height, height_, "capsule height");
    shapeChanged();
}

void CapsuleCollider::setDirection(Direction direction) {
    direction_ = direction;
    shapeChanged();
}

// Bullet's capsule height covers only the straight part, not the caps.
std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    const auto [radius, straight] = scaledSize(scale);
    switch (direction_) {
        case Direction::X:
            return std::make_unique<btCapsuleShapeX>(radius, straight);
        case Direction::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, straight);
        case Direction::Y:
            break;
    }
    return std::make_unique<btCapsuleShape>(radius, straight);
}

float CapsuleCollider::volume(const glm::vec3& scale) const {
    const auto [radius, straight] = scaledSize(scale);
    const float pi = std::numbers::pi_v<float>;
    // A cylinder of the straight length plus the two caps, which together make one sphere.
    return pi * radius * radius * (straight + 4.0f / 3.0f * radius);
}

// A capsule stays round, so the larger of the two cross scales applies to the radius. Along Y,
// radius 0.5 and height 2 at scale (1, 3, 2) give radius 1 and a straight part of 6 - 2 = 4.
std::pair<float, float> CapsuleCollider::scaledSize(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    float along = s.y;
    float across = std::max(s.x, s.z);
    if (direction_ == Direction::X) {
        along = s.x;
        across = std::max(s.y, s.z);
    } else if (direction_ == Direction::Z) {
        along = s.z;
        across = std::max(s.x, s.y);
    }
    const float radius = radius_ * across;
    // The height includes both caps and can never be shorter than them.
    const float straight = std::max(0.0f, height_ * along - 2.0f * radius);
    return {radius, straight};
}

}  // namespace engine
