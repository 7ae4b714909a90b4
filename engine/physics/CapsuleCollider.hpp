#pragma once

#include <utility>

#include "engine/physics/Collider.hpp"

namespace engine {

/// A capsule collider: a centre, a radius and a full height (caps included) along one local axis.
class CapsuleCollider : public Collider {
public:
    /// The local axis the capsule's height runs along.
    enum class Direction { X, Y, Z };

    /// Metres before the entity's scale.
    [[nodiscard]] float radius() const { return radius_; }
    /// A negative or non-finite value logs a line and keeps the old one.
    void setRadius(float radius);
    /// Metres from cap to cap before the entity's scale.
    [[nodiscard]] float height() const { return height_; }
    /// A negative or non-finite value logs a line and keeps the old one.
    void setHeight(float height);
    /// Y by default.
    [[nodiscard]] Direction direction() const { return direction_; }
    void setDirection(Direction direction);

private:
    [[nodiscard]] std::unique_ptr<btCollisionShape> makeShape(
        const glm::vec3& scale) const override;
    [[nodiscard]] float volume(const glm::vec3& scale) const override;
    /// The scaled radius and the scaled length of the straight part between the caps.
    [[nodiscard]] std::pair<float, float> scaledSize(const glm::vec3& scale) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

}  // namespace engine
