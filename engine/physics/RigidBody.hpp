#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.hpp"

class btRigidBody;

namespace engine {

class Collider;
class CompoundShape;
class Physics;

/// How a force or torque is applied: as a force or an acceleration over the next step, or at
/// once as an impulse or a change of velocity. The acceleration and velocity modes ignore mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Freeze flags of a rigid body, combinable with `|`; the values are fixed (126 freezes all).
enum class RigidBodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};

[[nodiscard]] constexpr RigidBodyConstraints operator|(RigidBodyConstraints a,
                                                       RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}

/// A simulated body. Its shape is made of the enabled colliders on its entity and children (those
/// without a nearer body of their own). It joins the world when enabled and leaves it when
/// disabled or destroyed. The physics step writes a dynamic body's pose to its transform; moving
/// the transform from code teleports it. A kinematic body follows its transform and pushes
/// dynamic bodies with the velocity of that motion.
class RigidBody : public Behaviour {
public:
    RigidBody();
    ~RigidBody() override;

    /// Kilograms; a value that is not positive and finite logs a line and is refused.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float mass);
    /// World-space metres per second.
    [[nodiscard]] glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    /// World-space radians per second.
    [[nodiscard]] glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);
    /// The share of velocity lost per second: each step keeps (1 - drag x step) of it.
    [[nodiscard]] float drag() const { return drag_; }
    void setDrag(float drag);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    [[nodiscard]] bool isKinematic() const { return kinematic_; }
    /// A kinematic body stops where it is and from then on follows its transform.
    void setKinematic(bool kinematic);
    /// Frozen position and rotation axes (world axes); bits outside the freeze flags are ignored.
    [[nodiscard]] RigidBodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidBodyConstraints constraints);

    [[nodiscard]] bool isSleeping() const;
    void wakeUp();
    /// Stops the body and lets it rest until something wakes it.
    void sleep();

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point, which also turns the body about its centre of mass.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    /// A world-space torque.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// The centre of mass in the entity's local space: set, or else the volume-weighted centre of
    /// the solid colliders.
    [[nodiscard]] glm::vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const glm::vec3& local);
    [[nodiscard]] glm::vec3 worldCenterOfMass() const;
    /// The velocity of the body's material at a world point.
    [[nodiscard]] glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

    /// Teleports the body (a kinematic one moves there over the next step).
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Collider;
    friend class ContactTracker;
    friend class Physics;
    friend class WheelCollider;

    [[nodiscard]] bool inWorld() const { return body_ != nullptr; }
    /// Remakes the compound shape from `colliders` and recomputes mass properties.
    void rebuildShape(const std::vector<Collider*>& colliders);
    /// Before a step: a kinematic body takes its transform's pose, a dynamic one is teleported
    /// there when code moved it.
    void followEntity();
    void beginStep();
    /// After a step: a dynamic body's pose goes to its transform.
    void endStep();
    [[nodiscard]] glm::vec3 stepVelocity() const { return stepVelocity_; }
    [[nodiscard]] int wheelCount() const { return wheelCount_; }
    /// A force for the next step that, unlike addForceAtPosition, lets a resting body fall asleep.
    void applySupportForce(const glm::vec3& force, const glm::vec3& worldPoint);
    /// How much velocity a unit impulse along `direction` at `worldPoint` changes there.
    [[nodiscard]] float impulseDenominator(const glm::vec3& worldPoint,
                                           const glm::vec3& direction) const;

    void addToWorld();
    void removeFromWorld();
    void applyMass();
    void applyDamping();
    void applyGravity();
    void applyConstraints();
    void applyKinematic();
    [[nodiscard]] glm::vec3 frozenPositionMask() const;

    Physics* physics_ = nullptr;
    std::unique_ptr<CompoundShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    glm::vec3 velocity_{0.0f};  // kept while out of the world
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 centerOfMass_{0.0f};
    bool centerOfMassSet_ = false;
    glm::vec3 position_{0.0f};  // the entity pose the world last agreed on
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 stepVelocity_{0.0f};
    int wheelCount_ = 0;
};

}  // namespace engine
