/*
 * Registers a collider with the Physics module while it is enabled and reports changes to it.
 * physics_ is set only between onEnable and onDisable, so setters called outside that time just
 * store their value. attachedRigidBody caches the result of findBody until a change count moves.
 */
#include "engine/physics/Collider.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/ColliderObject.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() = default;

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) {
        return;
    }
    trigger_ = trigger;
    if (physics_) {
        physics_->colliderChanged(*this, true);
    }
}

void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

RigidBody* Collider::attachedRigidBody() const {
    if (!physics_) {
        return nullptr;
    }
    // The walk up the parents' components is dear and asked for several times a step; its answer
    // only changes when a body joins or leaves the world, an entity changes parent, or the body
    // found is marked for destroy.
    const std::uint64_t bodyChanges = physics_->bodyChangeCount();
    const std::uint64_t parentChanges = Entity::parentChangeCount();
    // The counts are compared before the cached pointer is used, so a body that has left the world
    // is searched for anew rather than asked about its state.
    if (bodyChanges != foundAtBodyChange_ || parentChanges != foundAtParentChange_ ||
        (foundBody_ && foundBody_->pendingDestroy())) {
        foundBody_ = findBody();
        foundAtBodyChange_ = bodyChanges;
        foundAtParentChange_ = parentChanges;
    }
    return foundBody_;
}

void Collider::onEnable() {
    // All ones stands for no search yet, so the first attachedRigidBody call after enabling
    // searches again.
    foundAtBodyChange_ = ~std::uint64_t{0};
    physics_ = engine().findModule<Physics>();
    if (!physics_) {
        Log::warning("No physics in this run: the collider of " + entity().name() +
                     " is not simulated");
        return;
    }
    physics_->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (!physics_) {
        return;
    }
    physics_->colliderDisabled(*this);
    // Cleared only after the module has been told; from here attachedRigidBody returns nullptr.
    physics_ = nullptr;
}

void Collider::shapeChanged() {
    if (physics_) {
        physics_->colliderChanged(*this, false);
    }
}

float Collider::acceptSize(float value, float current, const char* what) const {
    // Zero is accepted, while NaN and infinity fail the finite test and keep the current size.
    if (std::isfinite(value) && value >= 0.0f) {
        return value;
    }
    Log::warning("Collider of " + entity().name() + ": " + what + " " + std::to_string(value) +
                 " refused, it must not be negative");
    return current;
}

// Starts at the collider's own entity and climbs to the root. A body that is not in the world is
// passed over, so one further up can still be found.
RigidBody* Collider::findBody() const {
    for (const Entity* e = &entity(); e; e = e->parent()) {
        for (RigidBody* body : e->getComponents<RigidBody>()) {
            if (body->inWorld()) {
                return body;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
