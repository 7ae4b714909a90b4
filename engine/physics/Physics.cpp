/*
 * Runs the fixed physics step and answers ray and overlap queries against the same Bullet world.
 * Colliders and bodies announce their changes through the enabled, disabled and changed methods,
 * which mostly just set dirty flags; syncTransforms() later settles attachments, rebuilds what is
 * dirty and moves objects to their entities' poses. Both the step and the public queries go
 * through it before touching the world. After the simulation, the contact tracker's new pairs are
 * delivered to the behaviours on the entities involved. Query results are traced from Bullet
 * objects back to colliders through the CollisionLink stored as user data.
 */
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Clock.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ColliderObject.hpp"
#include "engine/physics/CollisionLink.hpp"
#include "engine/physics/CompoundShape.hpp"
#include "engine/physics/ContactEvent.hpp"
#include "engine/physics/ContactTracker.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace engine {

// Callers fill this by position in a braced list, so reordering the fields silently changes what
// they pass.
struct Physics::RayQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};  // unit length
    float maxDistance = 0.0f;
    std::uint32_t layerMask = kAllLayers;
    QueryTriggers triggers = QueryTriggers::Ignore;
    const RigidBody* ignoredBody = nullptr;
    bool all = false;
};

namespace {

// The cast is unchecked: an object in this world must carry a CollisionLink as its user pointer,
// or nullptr, which callers treat as not ours to report.
const CollisionLink* linkOf(const btCollisionObject* object) {
    return object ? static_cast<const CollisionLink*>(object->getUserPointer()) : nullptr;
}

// Bit n of the mask stands for layer n: mask 5 (binary 101) accepts layers 0 and 2 but not 1. The
// layer must be below 32 for the shift to be defined.
bool onLayer(const Collider& collider, std::uint32_t layerMask) {
    return ((layerMask >> collider.entity().layer()) & 1u) != 0;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The entity reported is the collider's own, even when the body sits on another entity.
RaycastHit hitOf(Collider& collider, RigidBody* body, const glm::vec3& point,
                 const glm::vec3& normal, float distance) {
    return {&collider, &collider.entity(), body, point, normal, distance};
}

/// Collects ray hits on colliders of the query's layers, skipping triggers when asked and the
/// colliders of an ignored body.
class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const btVector3& from, const btVector3& to, float length, std::uint32_t layerMask,
                 QueryTriggers triggers, const RigidBody* ignoredBody, bool all)
        : from_(from),
          to_(to),
          length_(length),
          layerMask_(layerMask),
          triggers_(triggers),
          ignoredBody_(ignoredBody),
          all_(all) {}

    // Works on whole objects before the exact ray test. An object passes if at least one of its
    // colliders is on a wanted layer, so addSingleResult() must still check the layer of the child
    // that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) {
            return false;
        }
        const CollisionLink* link = linkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!link || (link->trigger && triggers_ == QueryTriggers::Ignore)) {
            return false;
        }
        // The link's body is also set for a trigger that follows the body, so its triggers are
        // passed over along with its solid shape.
        if (ignoredBody_ && link->body == ignoredBody_) {
            return false;
        }
        // A hit on another layer is dropped anyway; passing over it here spares the ray test.
        return std::any_of(link->colliders.begin(), link->colliders.end(),
                           [this](const Collider* c) { return c && onLayer(*c, layerMask_); });
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const CollisionLink* link = linkOf(result.m_collisionObject);
        // For a compound of simple shapes Bullet reports the child index in m_triangleIndex.
        // Without shape info, -1 lets colliderAt() fall back to the sole collider, or to nullptr
        // when there are several.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = link ? link->colliderAt(child) : nullptr;
        // Returning the current closest fraction unchanged rejects the hit without shortening the
        // ray, so colliders behind it can still be found.
        if (!collider || !onLayer(*collider, layerMask_)) {
            return m_closestHitFraction;
        }
        // A normal is a direction, so the object's rotation alone is applied and its position left
        // out.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_collisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // The fraction runs from 0 at the start to 1 at the end of the ray: 0.25 on a 40 metre ray
        // is a distance of 10.
        const btScalar fraction = result.m_hitFraction;
        RaycastHit hit = hitOf(*collider, link->body, toGlm(from_.lerp(to_, fraction)),
                               toGlm(normal.normalized()), fraction * length_);
        // Leaving m_closestHitFraction alone here keeps Bullet reporting farther hits too. They
        // arrive in no useful order, so castRay() sorts them.
        if (all_) {
            hits_.push_back(hit);
            return m_closestHitFraction;
        }
        // Lowering the fraction makes Bullet discard anything farther, so the single stored hit is
        // replaced by nearer ones and ends up as the nearest.
        m_closestHitFraction = fraction;
        m_collisionObject = result.m_collisionObject;
        hits_.assign(1, hit);
        return fraction;
    }

    [[nodiscard]] std::vector<RaycastHit>& hits() { return hits_; }

private:
    btVector3 from_;
    btVector3 to_;
    float length_;
    std::uint32_t layerMask_;
    QueryTriggers triggers_;
    const RigidBody* ignoredBody_;
    bool all_;
    std::vector<RaycastHit> hits_;
};

/// Collects the colliders that overlap a probe object.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject& probe, std::uint32_t layerMask,
                     QueryTriggers triggers)
        : probe_(probe), layerMask_(layerMask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) {
            return false;
        }
        const CollisionLink* link = linkOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return link && !(link->trigger && triggers_ == QueryTriggers::Ignore);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* object0,
                             int /*part0*/, int index0, const btCollisionObjectWrapper* object1,
                             int /*part1*/, int index1) override {
        // Bullet can report points for shapes that are merely close. A positive distance is a gap
        // and is dropped, while exact touching at 0 counts as overlap.
        if (point.getDistance() > 0) {
            return 0;
        }
        // Bullet may hand over the probe as either object, so the other side and its child index
        // have to be picked by comparing addresses.
        const bool probeFirst = object0->getCollisionObject() == &probe_;
        const CollisionLink* link = linkOf((probeFirst ? object1 : object0)->getCollisionObject());
        Collider* collider = link ? link->colliderAt(probeFirst ? index1 : index0) : nullptr;
        // A collider usually yields several contact points; the search keeps it in the result
        // once.
        if (collider && onLayer(*collider, layerMask_) &&
            std::find(found_.begin(), found_.end(), collider) == found_.end()) {
            found_.push_back(collider);
        }
        return 0;
    }

    [[nodiscard]] std::vector<Collider*>& found() { return found_; }

private:
    const btCollisionObject& probe_;
    std::uint32_t layerMask_;
    QueryTriggers triggers_;
    std::vector<Collider*> found_;
};

/// Collects the colliders whose bounding boxes meet a box, from the broad phase alone; a
/// compound's children count by their own boxes.
class BoundsCollector : public btBroadphaseAabbCallback {
public:
    BoundsCollector(const btVector3& min, const btVector3& max, std::uint32_t layerMask,
                    QueryTriggers triggers)
        : min_(min), max_(max), layerMask_(layerMask), triggers_(triggers) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const CollisionLink* link = linkOf(object);
        if (!link || (link->trigger && triggers_ == QueryTriggers::Ignore)) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        // With one collider the broad phase has already matched the box that matters, so no
        // further test is made.
        if (link->colliders.size() <= 1 || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
            for (Collider* collider : link->colliders) {
                add(collider);
            }
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // The compound's box can span empty space. With children covering -1 to 1 and 9 to 11 on
        // x, a query from 4 to 6 meets the whole box but neither child, so nothing is added.
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            btVector3 low;
            btVector3 high;
            compound->getChildShape(i)->getAabb(
                object->getWorldTransform() * compound->getChildTransform(i), low, high);
            if (TestAabbAgainstAabb2(low, high, min_, max_)) {
                add(link->colliderAt(i));
            }
        }
        return true;
    }

    [[nodiscard]] std::vector<Collider*>& found() { return found_; }

private:
    void add(Collider* collider) {
        if (collider && onLayer(*collider, layerMask_) &&
            std::find(found_.begin(), found_.end(), collider) == found_.end()) {
            found_.push_back(collider);
        }
    }

    btVector3 min_;
    btVector3 max_;
    std::uint32_t layerMask_;
    QueryTriggers triggers_;
    std::vector<Collider*> found_;
};

}  // namespace

Physics::Physics()
    : world_(std::make_unique<PhysicsWorld>()), contacts_(std::make_unique<ContactTracker>()) {
    world_->dynamics().setGravity(toBullet(gravity()));
}

Physics::~Physics() = default;

// The order matters: poses and attachments are settled first, then wheels act on their bodies, and
// beginStep() and endStep() bracket the simulation.
void Physics::fixedStep(Engine& /*engine*/) {
    syncTransforms();
    simulateWheels();
    for (RigidBody* body : bodies_) {
        body->beginStep();
    }
    const auto dt = static_cast<btScalar>(Clock::kFixedDelta);
    // The step size equals the time passed and one substep is allowed, so each call advances the
    // world by exactly one fixed step.
    world_->dynamics().stepSimulation(dt, 1, dt);
    for (RigidBody* body : bodies_) {
        body->endStep();
    }
    // Contacts are gathered and delivered after the loops over bodies_ have ended, because a
    // listener may enable or disable a body and so change that list.
    std::vector<ContactEvent> events;
    contacts_->gather(world_->dispatcher(), events);
    deliver(events);
}

// Syncs first so that the ray sees entities moved since the last step. A refused ray gives
// nullopt, just like a miss.
std::optional<RaycastHit> Physics::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
    syncTransforms();
    auto hits = castRay({origin, direction, maxDistance, layerMask, triggers, nullptr, false});
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggers triggers) {
    syncTransforms();
    return castRay({origin, direction, maxDistance, layerMask, triggers, nullptr, true});
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& center, float radius,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    // A radius of 0 is accepted and tests a point. NaN and infinity are refused before they reach
    // Bullet.
    if (!std::isfinite(radius) || radius < 0.0f || !finite(center)) {
        Log::warning("Sphere overlap refused: radius " + std::to_string(radius) +
                     " or its centre is not a usable number");
        return {};
    }
    // The shape can live on the stack because the probe that points to it is gone when overlap()
    // returns.
    btSphereShape sphere(radius);
    return overlap(sphere, center, glm::quat(1, 0, 0, 0), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
    if (!finite(center) || !finite(halfExtents) ||
        glm::any(glm::lessThan(halfExtents, glm::vec3(0.0f)))) {
        Log::warning("Box overlap refused: its centre or half-size is not a usable number");
        return {};
    }
    btBoxShape box(toBullet(halfExtents));
    return overlap(box, center, glm::normalize(rotation), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBounds(const glm::vec3& min, const glm::vec3& max,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    // Equal corners pass, so a flat or point-sized box is allowed. The finite checks are needed as
    // well, since a comparison with NaN is false and would slip through lessThan.
    if (!finite(min) || !finite(max) || glm::any(glm::lessThan(max, min))) {
        Log::warning("Bounds overlap refused: its corners are not usable numbers in order");
        return {};
    }
    // This query does not go through overlap(), so it has to sync for itself.
    syncTransforms();
    BoundsCollector collector(toBullet(min), toBullet(max), layerMask, triggers);
    world_->dynamics().getBroadphase()->aabbTest(toBullet(min), toBullet(max), collector);
    return collector.found();
}

// Nothing is built here. The flag defers the work to the next syncTransforms(), so enabling many
// colliders in a row costs one pass. Wheels are kept in a second list as well, which
// simulateWheels() walks.
void Physics::colliderEnabled(Collider& collider) {
    colliders_.push_back(&collider);
    if (auto* wheel = dynamic_cast<WheelCollider*>(&collider)) {
        wheels_.push_back(wheel);
    }
    attachmentsDirty_ = true;
}

void Physics::colliderDisabled(Collider& collider) {
    std::erase(colliders_, &collider);
    std::erase_if(wheels_, [&collider](const WheelCollider* w) { return w == &collider; });
    // Takes a static collider or trigger out of the world at once instead of waiting for the next
    // sync.
    collider.object_.reset();
    // The entry is nulled rather than erased so that the other colliders keep their child indices:
    // [a, b, c] without b becomes [a, null, c], and child 2 still finds c.
    if (RigidBody* body = collider.body_) {
        // Until the body's shape is rebuilt nothing may trace a contact back to this collider.
        std::replace(body->shape_->link().colliders.begin(), body->shape_->link().colliders.end(),
                     &collider, static_cast<Collider*>(nullptr));
        markShapeDirty(*body);
        collider.body_ = nullptr;
    }
    contacts_->forget(collider);
    attachmentsDirty_ = true;
}

void Physics::colliderChanged(Collider& collider, bool triggerChanged) {
    collider.objectDirty_ = true;
    if (collider.body_) {
        markShapeDirty(*collider.body_);
    }
    // Forgetting the pairs lets a contact that is still present be reported again, now as the
    // other kind of event.
    if (triggerChanged) {
        contacts_->forget(collider);
    }
    attachmentsDirty_ = true;
}

void Physics::bodyEnabled(RigidBody& body) {
    ++bodyChanges_;
    bodies_.push_back(&body);
    markShapeDirty(body);
    attachmentsDirty_ = true;
}

void Physics::bodyDisabled(RigidBody& body) {
    ++bodyChanges_;
    std::erase(bodies_, &body);
    // resolveAttachments() dereferences what is in this list, so a disabled body must not stay in
    // it.
    std::erase(dirtyShapes_, &body);
    for (Collider* collider : colliders_) {
        if (collider->body_ == &body) {
            collider->body_ = nullptr;
            collider->objectDirty_ = true;
            // Triggers following the body have an object of their own, whose link would go on
            // naming the body until the rebuild. Solid colliders of the body normally have none.
            if (collider->object_) {
                collider->object_->setBody(nullptr);
            }
        }
    }
    attachmentsDirty_ = true;
}

void Physics::bodyChanged(RigidBody& body) {
    markShapeDirty(body);
    attachmentsDirty_ = true;
}

// Lists a body once however many of its colliders change, so its shape is rebuilt once per sync.
void Physics::markShapeDirty(RigidBody& body) {
    if (std::find(dirtyShapes_.begin(), dirtyShapes_.end(), &body) == dirtyShapes_.end()) {
        dirtyShapes_.push_back(&body);
    }
}

void Physics::syncTransforms() {
    // Queries come several times a step; while no transform moved the world is as it was.
    if (!attachmentsDirty_ && Transform::changeCount() == syncedChanges_) {
        return;
    }
    // Must come before the loops below, which move the objects that this call creates or replaces.
    if (attachmentsDirty_) {
        resolveAttachments();
    }
    for (RigidBody* body : bodies_) {
        body->followEntity();
    }
    for (Collider* collider : colliders_) {
        if (collider->object_) {
            collider->object_->followEntity();
        }
    }
    // Read after the loops, so any transform change made while following is counted as already
    // synced.
    syncedChanges_ = Transform::changeCount();
}

// Decides which body each collider belongs to, then rebuilds what that changed. Body shapes come
// last because rebuildBodyShape() selects colliders by the body_ set in the loop.
void Physics::resolveAttachments() {
    attachmentsDirty_ = false;
    for (RigidBody* body : bodies_) {
        body->wheelCount_ = 0;
    }
    for (Collider* collider : colliders_) {
        RigidBody* body = collider->findBody();
        // A solid collider that moves from one body to another dirties both: the old shape must
        // lose the child and the new one must gain it. A trigger is in neither shape, so only its
        // own object is rebuilt.
        if (collider->body_ != body) {
            if (collider->body_ && !collider->trigger_) {
                markShapeDirty(*collider->body_);
            }
            if (body && !collider->trigger_) {
                markShapeDirty(*body);
            }
            collider->body_ = body;
            collider->objectDirty_ = true;
        }
        // A collider without volume adds nothing to the body's shape; it is counted on the body
        // instead. The counts were reset above because this pass recounts them in full.
        if (body && !collider->hasVolume()) {
            ++body->wheelCount_;
        }
        // True for a static solid and for a trigger with or without a body. False for a solid on a
        // body, which lives in the body's shape, and for a collider without volume.
        const bool ownObject = collider->hasVolume() && (collider->trigger_ || !body);
        if (collider->objectDirty_ || ownObject != (collider->object_ != nullptr)) {
            rebuildColliderObject(*collider);
        }
    }
    for (RigidBody* body : dirtyShapes_) {
        rebuildBodyShape(*body);
    }
    dirtyShapes_.clear();
}

void Physics::rebuildColliderObject(Collider& collider) {
    collider.objectDirty_ = false;
    // The old object goes first; assigning the new one directly would build it while the old was
    // still in the world.
    collider.object_.reset();
    if (collider.hasVolume() && (collider.trigger_ || !collider.body_)) {
        collider.object_ =
            std::make_unique<ColliderObject>(world_->dynamics(), collider, collider.body_);
    }
}

// The list may be empty, for instance when the body has just triggers or wheels, and is passed on
// all the same.
void Physics::rebuildBodyShape(RigidBody& body) {
    std::vector<Collider*> solids;
    for (Collider* collider : colliders_) {
        if (collider->body_ == &body && !collider->trigger_ && collider->hasVolume()) {
            solids.push_back(collider);
        }
    }
    body.rebuildShape(solids);
}

void Physics::simulateWheels() {
    const auto dt = static_cast<float>(Clock::kFixedDelta);
    for (WheelCollider* wheel : wheels_) {
        RigidBody* body = wheel->body_;
        // With no body to push, or a kinematic one, the wheel is taken off the ground so that it
        // does not keep an old contact.
        if (!body || body->isKinematic()) {
            wheel->leaveGround();
            continue;
        }
        if (body->isSleeping()) {
            if (wheel->motorTorque() == 0.0f) {
                continue;  // a resting car stays asleep with its wheels as they were
            }
            // Drive torque has to wake the body first, as Bullet does not move a sleeping one.
            body->wakeUp();
        }
        wheel->simulate(*this, *body, dt);
    }
}

void Physics::deliver(const std::vector<ContactEvent>& events) {
    // A notice may switch off or destroy anything, so each side is checked when its turn comes.
    auto usable = [](Collider* c) { return c && c->isActiveAndEnabled(); };
    for (const ContactEvent& event : events) {
        Collider* a = event.a.get();
        Collider* b = event.b.get();
        if (!usable(a) || !usable(b)) {
            continue;
        }
        if (event.trigger) {
            notify(*a, event.bodyA.get(), [b](Behaviour& h) { h.onTriggerEnter(*b); });
            if (usable(a) && usable(b)) {
                notify(*b, event.bodyB.get(), [a](Behaviour& h) { h.onTriggerEnter(*a); });
            }
            continue;
        }
        // With a moving at 3 along x and b at rest, a is told -3 and b is told 3: each side gets
        // the other's velocity minus its own.
        Collision onA{b, event.bodyB.get(), a, event.velocityB - event.velocityA, event.contacts};
        notify(*a, event.bodyA.get(), [&onA](Behaviour& h) { h.onCollisionEnter(onA); });
        if (!usable(a) || !usable(b)) {
            continue;
        }
        Collision onB{a, event.bodyA.get(), b, event.velocityA - event.velocityB, event.contacts};
        // The tracker's normals point from b towards a, which suits a's notice; b needs them
        // reversed.
        for (ContactPoint& contact : onB.contacts) {
            contact.normal = -contact.normal;
        }
        notify(*b, event.bodyB.get(), [&onB](Behaviour& h) { h.onCollisionEnter(onB); });
    }
}

template <class Notice>
void Physics::notify(Collider& collider, RigidBody* body, Notice notice) {
    // Listeners are collected before any is called, since a notice may add or remove components
    // and upset the iteration. The handles let one that has since been destroyed be skipped.
    std::vector<Ref<Behaviour>> listeners;
    auto collect = [&listeners](const Entity& entity) {
        for (const auto& component : entity.components()) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
                listeners.emplace_back(behaviour);
            }
        }
    };
    collect(collider.entity());
    // When the body and collider share an entity, collecting twice would notify its behaviours
    // twice.
    if (body && &body->entity() != &collider.entity()) {
        collect(body->entity());
    }
    for (const Ref<Behaviour>& ref : listeners) {
        Behaviour* listener = ref.get();
        if (listener && listener->isActiveAndEnabled() && !listener->pendingDestroy() &&
            !listener->entity().pendingDestroy()) {
            notice(*listener);
        }
    }
}

std::vector<RaycastHit> Physics::castRay(const RayQuery& query) {
    const float length = glm::length(query.direction);
    if (!finite(query.origin) || !std::isfinite(length) || length < 1e-6f) {
        Log::warning("Ray cast refused: its origin or direction is not a usable vector");
        return {};
    }
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // distances.
    if (!(query.maxDistance > 0.0f)) {
        return {};
    }
    // The cap also turns an infinite distance into a finite end point.
    const float distance = std::min(query.maxDistance, kMaxRayDistance);
    const btVector3 from = toBullet(query.origin);
    // The direction need not be unit length: from the origin, (0, 0, 2) with a distance of 5 ends
    // at (0, 0, 5).
    const btVector3 to = toBullet(query.origin + query.direction / length * distance);
    RayCollector collector(from, to, distance, query.layerMask, query.triggers, query.ignoredBody,
                           query.all);
    world_->dynamics().rayTest(from, to, collector);
    std::vector<RaycastHit>& hits = collector.hits();
    if (!query.all) {
        return std::move(hits);  // the nearest hit alone, or none
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& l, const RaycastHit& r) {
        return l.distance < r.distance;
    });
    // A compound may report one collider more than once; the nearest hit stands for it.
    std::vector<RaycastHit> unique;
    // The hits are sorted, so the first one seen for a collider is its nearest: A at 4, B at 2 and
    // A at 1 become A at 1 and B at 2.
    for (const RaycastHit& hit : hits) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&hit](const RaycastHit& u) {
            return u.collider == hit.collider;
        });
        if (!seen) {
            unique.push_back(hit);
        }
    }
    return unique;
}

// Does not sync, so poses must be up to date already, as they are when fixedStep() reaches the
// wheels. The car's own body is ignored because the ray may start inside its shape.
std::optional<RaycastHit> Physics::castWheelRay(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, const RigidBody& ownBody) {
    auto hits = castRay(
        {origin, direction, maxDistance, kAllLayers, QueryTriggers::Ignore, &ownBody, false});
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::vector<Collider*> Physics::overlap(btCollisionShape& shape, const glm::vec3& center,
                                        const glm::quat& rotation, std::uint32_t layerMask,
                                        QueryTriggers triggers) {
    syncTransforms();
    // The probe is never added to the world, so it takes no part in the simulation and is not
    // found by other queries.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(toBullet(center, rotation));
    OverlapCollector collector(probe, layerMask, triggers);
    world_->dynamics().contactTest(&probe, collector);
    return collector.found();
}

}  // namespace engine
