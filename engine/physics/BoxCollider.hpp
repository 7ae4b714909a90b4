#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

/// A box collider: a centre and a full size along the entity's local axes.
class BoxCollider : public Collider {
public:
    /// Full size in metres before the entity's scale.
    [[nodiscard]] const glm::vec3& size() const { return size_; }
    /// Each component must be a non-negative size; a bad one logs a line and keeps its value.
    void setSize(const glm::vec3& size);

private:
    [[nodiscard]] std::unique_ptr<btCollisionShape> makeShape(
        const glm::vec3& scale) const override;
    [[nodiscard]] float volume(const glm::vec3& scale) const override;

    glm::vec3 size_{1.0f};
};

}  // namespace engine
