#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/ContactEvent.hpp"

class btCollisionDispatcher;
class btPersistentManifold;

namespace engine {

class Collider;
struct CollisionLink;

/// Turns Bullet's contact manifolds after a step into enter events, one per collider pair: a
/// solid pair enters on its first contact point, a trigger pair when the two first overlap, and
/// either stays entered while Bullet keeps points for it.
class ContactTracker {
public:
    /// Reads the manifolds of the step just taken and appends the pairs that began touching.
    void gather(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& events);
    /// Forgets the pairs of a collider that leaves the world, so that coming back is a new enter.
    void forget(const Collider& collider);

private:
    struct PairKey {
        ObjectId first;
        ObjectId second;
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& key) const;
    };
    struct Pair {
        PairKey key;
        Collider* a = nullptr;
        Collider* b = nullptr;
        const CollisionLink* linkA = nullptr;
        const CollisionLink* linkB = nullptr;
        float deepest = 0.0f;  // the smallest separation seen
        std::vector<ContactPoint> contacts;
    };

    void collect(const btPersistentManifold& manifold);
    [[nodiscard]] static PairKey keyOf(const Collider& a, const Collider& b);
    [[nodiscard]] static ContactEvent eventOf(const Pair& pair);

    std::unordered_set<PairKey, PairKeyHash> touching_;
    std::vector<Pair> pairs_;  // this step's, in the order Bullet reported them
    std::unordered_map<PairKey, std::size_t, PairKeyHash> pairIndex_;
};

}  // namespace engine
