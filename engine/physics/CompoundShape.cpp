/*
 * Builds a compound child by child, keeping the Bullet child, its shape and its collider at the
 * same index.
 */
#include "engine/physics/CompoundShape.hpp"

#include <btBulletCollisionCommon.h>

namespace engine {

CompoundShape::CompoundShape() : compound_(std::make_unique<btCompoundShape>()) {}

CompoundShape::~CompoundShape() = default;

void CompoundShape::add(Collider& collider, const btTransform& childPose,
                        std::unique_ptr<btCollisionShape> shape) {
    // Bullet stores just the raw pointer, so children_ must keep the shape alive.
    compound_->addChildShape(childPose, shape.get());
    children_.push_back(std::move(shape));
    link_.colliders.push_back(&collider);
}

}  // namespace engine
