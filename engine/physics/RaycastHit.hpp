#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Entity;
class RigidBody;

/// Where a ray met a collider. The pointers stay valid until the end of the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    /// The collider's entity.
    Entity* entity = nullptr;
    /// The body the collider moves with; nullptr for a static collider.
    RigidBody* rigidBody = nullptr;
    glm::vec3 point{0.0f};
    /// The surface normal at `point`, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    /// Metres from the ray's origin to `point`.
    float distance = 0.0f;
};

}  // namespace engine
