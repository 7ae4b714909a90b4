#include "engine/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/CollisionLink.hpp"

namespace engine {
namespace {

const CollisionLink* linkOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const CollisionLink*>(object->getUserPointer()) : nullptr;
}

bool isDynamic(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object && !object->isStaticOrKinematicObject();
}

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const CollisionLink* a = linkOf(proxy0);
        const CollisionLink* b = linkOf(proxy1);
        if (!a || !b) {
            return true;
        }
        if (a->body && a->body == b->body) {
            return false;
        }
        if (a->trigger || b->trigger) {
            return a->body || b->body;
        }
        return isDynamic(proxy0) || isDynamic(proxy1);
    }
};

// Bullet's default pools hold 4096 contact manifolds and algorithms, 3.6 MB kept for a race that
// touches a few dozen at once; pairs beyond the pool are allocated from the heap as before.
btDefaultCollisionConstructionInfo pooledForARace() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(pooledForARace())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pairFilter_(std::make_unique<PairFilter>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    // Static objects are refreshed by hand when they move, so the step only updates moving ones.
    world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() = default;

}  // namespace engine
