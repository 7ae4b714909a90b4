#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Collider;
class RigidBody;

/// What a Bullet collision object stands for: the colliders of its compound shape, by child
/// index, and the rigid body it moves with. Bullet objects carry a pointer to it as user data.
struct CollisionLink {
    RigidBody* body = nullptr;  // nullptr for a static collider
    bool trigger = false;
    std::vector<Collider*> colliders;

    /// The collider of compound child `childIndex`; nullptr when there is none.
    [[nodiscard]] Collider* colliderAt(int childIndex) const {
        if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= colliders.size()) {
            return colliders.size() == 1 ? colliders.front() : nullptr;
        }
        return colliders[static_cast<std::size_t>(childIndex)];
    }
};

}  // namespace engine
