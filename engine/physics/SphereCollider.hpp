#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

/// A sphere collider: a centre and a radius, scaled by the entity's largest scale.
class SphereCollider : public Collider {
public:
    /// Metres before the entity's scale.
    [[nodiscard]] float radius() const { return radius_; }
    /// A negative or non-finite radius logs a line and keeps the old one.
    void setRadius(float radius);

private:
    [[nodiscard]] std::unique_ptr<btCollisionShape> makeShape(
        const glm::vec3& scale) const override;
    [[nodiscard]] float volume(const glm::vec3& scale) const override;
    [[nodiscard]] float scaledRadius(const glm::vec3& scale) const;

    float radius_ = 0.5f;
};

}  // namespace engine
