#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineModule.hpp"
#include "engine/physics/RaycastHit.hpp"

class btCollisionShape;

namespace engine {

class Behaviour;
class Collider;
class ContactTracker;
class PhysicsWorld;
class RigidBody;
class WheelCollider;
struct ContactEvent;

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// Every layer; bit n of a layer mask stands for layer n.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// The physics world (Bullet inside). Each fixed step, after the behaviours' fixedUpdate, it
/// pushes moved transforms into the world, runs the wheels, steps once by the fixed delta,
/// writes the bodies' poses back, and only then hands the new contacts and trigger overlaps to
/// the behaviours of both sides, so a notice may change the world freely.
class Physics : public EngineModule {
public:
    /// Rays longer than this are cut to it, so that hit distances keep millimetre precision.
    static constexpr float kMaxRayDistance = 10000.0f;

    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// One physics step of the fixed delta, then the notices of the contacts it made.
    void fixedStep(Engine& engine) override;

    /// Metres per second squared, straight down.
    [[nodiscard]] static glm::vec3 gravity() { return {0.0f, -9.81f, 0.0f}; }

    /// The nearest collider on a layer of `layerMask` that the ray meets within `maxDistance`.
    /// A ray starting inside a collider does not hit it. A zero or non-finite direction logs a
    /// line and hits nothing.
    [[nodiscard]] std::optional<RaycastHit> raycast(const glm::vec3& origin,
                                                    const glm::vec3& direction,
                                                    float maxDistance = kMaxRayDistance,
                                                    std::uint32_t layerMask = kAllLayers,
                                                    QueryTriggers triggers = QueryTriggers::Ignore);
    /// Every collider the ray meets, nearest first; one hit per collider.
    [[nodiscard]] std::vector<RaycastHit> raycastAll(
        const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kMaxRayDistance,
        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    /// The colliders that overlap a sphere, each once. A negative or non-finite size logs a line
    /// and finds nothing; so does the box overlap below.
    [[nodiscard]] std::vector<Collider*> overlapSphere(
        const glm::vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
        QueryTriggers triggers = QueryTriggers::Ignore);
    /// The colliders that overlap a box given by its centre, half-size and rotation, each once.
    [[nodiscard]] std::vector<Collider*> overlapBox(
        const glm::vec3& center, const glm::vec3& halfExtents,
        const glm::quat& rotation = glm::quat(1, 0, 0, 0), std::uint32_t layerMask = kAllLayers,
        QueryTriggers triggers = QueryTriggers::Ignore);

    /// The colliders whose bounding boxes meet the axis-aligned box from `min` to `max`, each
    /// once: the broad phase alone, much cheaper than the overlaps above and as exact for boxes
    /// lined up with the axes. Corners that are not finite or out of order log a line and find
    /// nothing.
    [[nodiscard]] std::vector<Collider*> overlapBounds(
        const glm::vec3& min, const glm::vec3& max, std::uint32_t layerMask = kAllLayers,
        QueryTriggers triggers = QueryTriggers::Ignore);

private:
    friend class Collider;
    friend class RigidBody;
    friend class WheelCollider;

    struct RayQuery;

    [[nodiscard]] PhysicsWorld& world() { return *world_; }
    /// Counts bodies joining and leaving the world, so a collider can keep the body it found.
    [[nodiscard]] std::uint64_t bodyChangeCount() const { return bodyChanges_; }

    void colliderEnabled(Collider& collider);
    void colliderDisabled(Collider& collider);
    void colliderChanged(Collider& collider, bool triggerChanged);
    void bodyEnabled(RigidBody& body);
    void bodyDisabled(RigidBody& body);
    void bodyChanged(RigidBody& body);

    /// Brings the world up to date with the components: attachments, shapes and moved poses.
    void syncTransforms();
    void resolveAttachments();
    [[nodiscard]] RigidBody* nearestLiveBody(const Collider& collider) const;
    void rebuildColliderObject(Collider& collider);
    void rebuildBodyShape(RigidBody& body);

    void markShapeDirty(RigidBody& body);
    void simulateWheels();
    void deliver(const std::vector<ContactEvent>& events);
    /// Calls `notice` on the live behaviours of the collider's entity and, when it differs, of
    /// the entity of the body it moves with.
    template <class Notice>
    void notify(Collider& collider, RigidBody* body, Notice notice);

    [[nodiscard]] std::vector<RaycastHit> castRay(const RayQuery& query);
    [[nodiscard]] std::optional<RaycastHit> castWheelRay(const glm::vec3& origin,
                                                         const glm::vec3& direction,
                                                         float maxDistance,
                                                         const RigidBody& ownBody);
    [[nodiscard]] std::vector<Collider*> overlap(btCollisionShape& shape, const glm::vec3& center,
                                                 const glm::quat& rotation, std::uint32_t layerMask,
                                                 QueryTriggers triggers);

    std::unique_ptr<PhysicsWorld> world_;
    std::unique_ptr<ContactTracker> contacts_;
    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<RigidBody*> dirtyShapes_;
    bool attachmentsDirty_ = false;
    std::uint64_t bodyChanges_ = 0;
    /// `Transform::changeCount()` when the world last followed the transforms.
    std::uint64_t syncedChanges_ = ~std::uint64_t{0};
};

}  // namespace engine
