/*
 * Keeps a collider's own static Bullet object in the world for as long as this instance lives. The
 * constructor builds the shape from the entity's pose and scale and adds the object; followEntity
 * then moves it when the entity has moved.
 */
#include "engine/physics/ColliderObject.hpp"

#include <btBulletCollisionCommon.h>

#include "engine/core/Entity.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

ColliderObject::ColliderObject(btCollisionWorld& world, Collider& collider, RigidBody* body)
    : world_(world), collider_(collider), object_(std::make_unique<btCollisionObject>()) {
    const Transform& transform = collider.transform();
    const glm::vec3 scale = transform.lossyScale();
    btTransform childPose = btTransform::getIdentity();
    // The world transform holds only position and rotation, so the centre is scaled here: (0, 1,
    // 0) at scale 2 sits 2 above the entity's origin.
    childPose.setOrigin(toBullet(collider.center() * scale));
    shape_.add(collider, childPose, collider.makeShape(scale));
    shape_.link().body = body;
    shape_.link().trigger = collider.isTrigger();

    position_ = transform.position();
    rotation_ = transform.rotation();
    object_->setCollisionShape(&shape_.bullet());
    object_->setWorldTransform(toBullet(position_, rotation_));
    // The link lets code holding the Bullet object get back to its body and trigger flag; it lives
    // in shape_, so it must not outlive this instance.
    object_->setUserPointer(&shape_.link());
    int flags = object_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object_->setCollisionFlags(flags);
    // A trigger must be looked at even while the body inside it sleeps; a static solid need not.
    object_->forceActivationState(collider.isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world_.addCollisionObject(object_.get());
}

ColliderObject::~ColliderObject() {
    // The world keeps a raw pointer, so the object must leave it before object_ frees it.
    world_.removeCollisionObject(object_.get());
}

void ColliderObject::followEntity() {
    const Transform& transform = collider_.transform();
    const glm::vec3 position = transform.position();
    const glm::quat rotation = transform.rotation();
    // An entity at rest costs only this comparison. Scale is not compared, as the shape keeps the
    // one it was built with.
    if (position == position_ && rotation == rotation_) {
        return;
    }
    position_ = position;
    rotation_ = rotation;
    object_->setWorldTransform(toBullet(position, rotation));
    // Refreshes the object's bounds in the broadphase to match the new pose.
    world_.updateSingleAabb(object_.get());
}

}  // namespace engine
