#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CompoundShape.hpp"

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class Collider;
class RigidBody;

/// The Bullet object of a collider that is not part of a body's shape: a static collider, or a
/// trigger (which follows its body, if any, without a contact response). It sits in the world
/// while it exists.
class ColliderObject {
public:
    /// Builds the object at the collider's pose and adds it to `world`; `body` is the body a
    /// trigger follows.
    ColliderObject(btCollisionWorld& world, Collider& collider, RigidBody* body);
    ~ColliderObject();
    ColliderObject(const ColliderObject&) = delete;
    ColliderObject& operator=(const ColliderObject&) = delete;

    /// Moves the object to its entity's pose when that changed.
    void followEntity();
    /// The body a trigger follows changed (or went away).
    void setBody(RigidBody* body) { shape_.link().body = body; }

private:
    btCollisionWorld& world_;
    Collider& collider_;
    CompoundShape shape_;
    std::unique_ptr<btCollisionObject> object_;
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
