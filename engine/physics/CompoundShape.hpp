#pragma once

#include <memory>
#include <vector>

#include "engine/physics/CollisionLink.hpp"

class btCollisionShape;
class btCompoundShape;
class btTransform;

namespace engine {

class Collider;

/// A Bullet compound shape that owns its child shapes and knows which collider each child came
/// from, so contacts and ray hits on a child can be traced back to the collider.
class CompoundShape {
public:
    CompoundShape();
    ~CompoundShape();
    CompoundShape(const CompoundShape&) = delete;
    CompoundShape& operator=(const CompoundShape&) = delete;

    /// Adds `shape` for `collider`, placed at `childPose` in the compound's frame.
    void add(Collider& collider, const btTransform& childPose,
             std::unique_ptr<btCollisionShape> shape);

    [[nodiscard]] btCompoundShape& bullet() { return *compound_; }
    [[nodiscard]] CollisionLink& link() { return link_; }
    [[nodiscard]] bool empty() const { return children_.empty(); }

private:
    std::vector<std::unique_ptr<btCollisionShape>> children_;
    std::unique_ptr<btCompoundShape> compound_;  // after children_: it goes first
    CollisionLink link_;
};

}  // namespace engine
