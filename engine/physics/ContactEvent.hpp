#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.hpp"
#include "engine/physics/Collision.hpp"

namespace engine {

class Collider;
class RigidBody;

/// A pair of colliders that began touching (or overlapping, for a trigger) in the last step,
/// held by handles so notices may destroy or switch off anything before it is delivered.
struct ContactEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<RigidBody> bodyA;
    Ref<RigidBody> bodyB;
    /// The bodies' velocities as the step began (zero for static colliders).
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
    /// Normals point from b towards a.
    std::vector<ContactPoint> contacts;
    bool trigger = false;
};

}  // namespace engine
