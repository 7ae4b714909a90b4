/*
 * Remembers which collider pairs were in contact from step to step and reports the ones that are
 * new. gather() first flattens Bullet's manifolds into pairs_, merging points that belong to the
 * same two colliders, then compares those pairs with touching_ and replaces that set. It is meant
 * to run once after a simulation step: a pair absent from the manifolds drops out of touching_ and
 * counts as new when it returns.
 */
#include "engine/physics/ContactTracker.hpp"

#include <algorithm>
#include <tuple>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/CollisionLink.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {
namespace {

bool idLess(ObjectId a, ObjectId b) {
    return std::tie(a.index, a.generation) < std::tie(b.index, b.generation);
}

}  // namespace

// Packs an id into 64 bits, generation above index: generation 2 with index 3 gives 2 * 2^32 + 3.
// Shifting the first hash into the mix makes the result depend on the order of the two ids, which
// keyOf() has already fixed.
std::size_t ContactTracker::PairKeyHash::operator()(const PairKey& key) const {
    const auto pack = [](ObjectId id) {
        return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
    };
    const std::size_t first = std::hash<std::uint64_t>{}(pack(key.first));
    const std::size_t second = std::hash<std::uint64_t>{}(pack(key.second));
    return first ^ (second + 0x9e3779b97f4a7c15ull + (first << 6) + (first >> 2));
}

void ContactTracker::gather(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& events) {
    pairs_.clear();
    pairIndex_.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        collect(*dispatcher.getManifoldByIndexInternal(i));
    }
    std::unordered_set<PairKey, PairKeyHash> stillTouching;
    for (const Pair& pair : pairs_) {
        if (touching_.contains(pair.key)) {
            stillTouching.insert(pair.key);
            continue;
        }
        // Bullet keeps points a little before bodies meet; a trigger waits until they overlap.
        const bool trigger = pair.linkA->trigger || pair.linkB->trigger;
        // The pair is left out of touching_ too, so it is tried again next step: at a separation
        // of 0.02 it waits, at 0 or -0.01 it enters.
        if (trigger && pair.deepest > 0.0f) {
            continue;
        }
        stillTouching.insert(pair.key);
        events.push_back(eventOf(pair));
    }
    touching_ = std::move(stillTouching);
}

void ContactTracker::forget(const Collider& collider) {
    const ObjectId id = collider.id();
    std::erase_if(touching_,
                  [id](const PairKey& key) { return key.first == id || key.second == id; });
}

void ContactTracker::collect(const btPersistentManifold& manifold) {
    const auto* linkA = static_cast<const CollisionLink*>(manifold.getBody0()->getUserPointer());
    const auto* linkB = static_cast<const CollisionLink*>(manifold.getBody1()->getUserPointer());
    if (!linkA || !linkB) {
        return;
    }
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        Collider* a = linkA->colliderAt(point.m_index0);
        Collider* b = linkB->colliderAt(point.m_index1);
        if (!a || !b) {
            continue;
        }
        const PairKey key = keyOf(*a, *b);
        // Several points, even from different manifolds, can belong to one pair; the index map
        // finds its entry in pairs_ without a search.
        const auto [found, added] = pairIndex_.try_emplace(key, pairs_.size());
        if (added) {
            pairs_.push_back({key, a, b, linkA, linkB, point.getDistance(), {}});
        }
        Pair& pair = pairs_[found->second];
        // Bullet's normal points from its second object to its first; keep it from b to a.
        const glm::vec3 normal = toGlm(point.m_normalWorldOnB);
        const glm::vec3 where =
            toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
        pair.deepest = std::min(pair.deepest, point.getDistance());
        // A pair keeps the a/b order of its first point. When a later manifold lists the same
        // colliders the other way round, the normal is flipped to agree with that order.
        pair.contacts.push_back({where, pair.a == a ? normal : -normal, point.getDistance()});
    }
}

// Puts the smaller id first, so (a, b) and (b, a) give the same key whichever order Bullet
// reports.
ContactTracker::PairKey ContactTracker::keyOf(const Collider& a, const Collider& b) {
    return idLess(a.id(), b.id()) ? PairKey{a.id(), b.id()} : PairKey{b.id(), a.id()};
}

ContactEvent ContactTracker::eventOf(const Pair& pair) {
    ContactEvent event;
    event.a = pair.a;
    event.b = pair.b;
    event.bodyA = pair.linkA->body;
    event.bodyB = pair.linkB->body;
    const auto velocityOf = [](const RigidBody* body) {
        return body ? body->stepVelocity() : glm::vec3(0.0f);
    };
    event.velocityA = velocityOf(pair.linkA->body);
    event.velocityB = velocityOf(pair.linkB->body);
    event.contacts = pair.contacts;
    event.trigger = pair.linkA->trigger || pair.linkB->trigger;
    return event;
}

}  // namespace engine
