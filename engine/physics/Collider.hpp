#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"

class btCollisionShape;

namespace engine {

class ColliderObject;
class Physics;
class RigidBody;

/// A collision volume on an entity. It moves with the nearest enabled rigid body on its entity or
/// its parents, as part of that body's shape; without one it is static. A trigger reports
/// overlaps instead of colliding. Switching it off takes it out of the world. Its layer is the
/// entity's.
class Collider : public Behaviour {
public:
    ~Collider() override;

    /// A trigger reports overlaps (onTriggerEnter) and lets bodies pass through.
    [[nodiscard]] bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    /// The shape's centre in the entity's local space.
    [[nodiscard]] const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    /// The enabled rigid body this collider moves with, or nullptr when it is static.
    [[nodiscard]] RigidBody* attachedRigidBody() const;

protected:
    Collider();

    void onEnable() override;
    void onDisable() override;
    /// Subclasses call this when their dimensions change, so the world rebuilds the shape.
    void shapeChanged();
    /// A size from a setter: a negative or non-finite value logs a line and keeps `current`.
    [[nodiscard]] float acceptSize(float value, float current, const char* what) const;

private:
    friend class ColliderObject;
    friend class Physics;
    friend class RigidBody;

    /// The Bullet shape at the entity's scale, centred on the shape's own origin; nullptr when
    /// the collider has no volume of its own.
    [[nodiscard]] virtual std::unique_ptr<btCollisionShape> makeShape(
        const glm::vec3& scale) const = 0;
    /// The volume at the entity's scale, which weighs the shape in the body's centre of mass.
    [[nodiscard]] virtual float volume(const glm::vec3& scale) const = 0;
    /// False for colliders that take part in no collision of their own (wheels).
    [[nodiscard]] virtual bool hasVolume() const { return true; }
    /// The nearest enabled rigid body on this entity or its parents.
    [[nodiscard]] RigidBody* findBody() const;

    Physics* physics_ = nullptr;              // set while registered
    RigidBody* body_ = nullptr;               // the attachment the world last resolved
    std::unique_ptr<ColliderObject> object_;  // own Bullet object when static or a trigger
    glm::vec3 center_{0.0f};
    bool trigger_ = false;
    bool objectDirty_ = false;  // its own Bullet object must be rebuilt
    // What attachedRigidBody last found, and the counts of body and parent changes it stands for.
    mutable RigidBody* foundBody_ = nullptr;
    mutable std::uint64_t foundAtBodyChange_ = ~std::uint64_t{0};
    mutable std::uint64_t foundAtParentChange_ = ~std::uint64_t{0};
};

}  // namespace engine
