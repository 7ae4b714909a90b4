#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

class RigidBody;

/// Where a wheel touches the ground, from the last fixed step. `collider` is valid until the end
/// of the frame.
struct WheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    Collider* collider = nullptr;
    /// The suspension force pushing the body up, in newtons.
    float force = 0.0f;
    /// Share of the asked-for drive or brake force the tyre could not pass on: 0 while it
    /// grips, towards 1 as it spins or locks; negative while braking or reversing.
    float forwardSlip = 0.0f;
    /// Sideways sliding over rolling speed (the tangent of the slip angle).
    float sidewaysSlip = 0.0f;
};

/// A wheel's position and rotation (spin and steer included), for placing its model.
struct WheelPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A wheel simulated as ray-cast suspension on the rigid body it belongs to. Each fixed step,
/// before the body is stepped, it casts from its mount point (the entity's position plus
/// `center`) down the body's -up, ignoring the body's own colliders and triggers; on the ground
/// it pushes the body up with spring, damper and its share of the body's weight (so the body
/// rests at `targetPosition`), drives and brakes along its rolling direction and grips sideways,
/// all within its friction grip times the load, at the contact point.
class WheelCollider : public Collider {
public:
    /// Metres; a bad value (negative or non-finite, here and in every setter below) logs a line
    /// and keeps the old one.
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius);
    /// Metres of travel between full compression and full extension.
    [[nodiscard]] float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float distance);
    /// Newtons per metre away from the target position.
    [[nodiscard]] float spring() const { return spring_; }
    void setSpring(float spring);
    /// Newtons per metre per second of compression speed.
    [[nodiscard]] float damper() const { return damper_; }
    void setDamper(float damper);
    /// The resting compression, 0 (fully extended) to 1 (fully compressed).
    [[nodiscard]] float targetPosition() const { return targetPosition_; }
    void setTargetPosition(float position);
    /// Kilograms; sets how fast the wheel spins up in the air.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float mass);
    /// Grip along the rolling direction: the friction coefficient against the load.
    [[nodiscard]] float forwardFriction() const { return forwardFriction_; }
    void setForwardFriction(float grip);
    /// Grip across the rolling direction.
    [[nodiscard]] float sidewaysFriction() const { return sidewaysFriction_; }
    void setSidewaysFriction(float grip);
    /// Newton metres; negative drives backwards.
    [[nodiscard]] float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float torque);
    /// Newton metres; the brake holds the wheel up to this torque.
    [[nodiscard]] float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float torque);
    /// Degrees about the body's up axis; positive turns right.
    [[nodiscard]] float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees);

    [[nodiscard]] bool isGrounded() const { return grounded_; }
    /// Revolutions per minute; positive rolling forwards.
    [[nodiscard]] float rpm() const;
    /// The ground contact of the last fixed step, if the wheel touched the ground.
    [[nodiscard]] std::optional<WheelHit> groundHit() const;
    /// 0 fully extended to 1 fully compressed.
    [[nodiscard]] float compression() const { return compression_; }
    [[nodiscard]] WheelPose worldPose() const;
    /// The world position of the mount point the suspension hangs from.
    [[nodiscard]] glm::vec3 mountPoint() const;

private:
    friend class Physics;

    [[nodiscard]] std::unique_ptr<btCollisionShape> makeShape(
        const glm::vec3& scale) const override;
    [[nodiscard]] float volume(const glm::vec3& scale) const override;
    [[nodiscard]] bool hasVolume() const override { return false; }

    /// The ground's normal and the wheel's rolling and sideways directions along the ground.
    struct ContactFrame {
        glm::vec3 normal{0.0f};
        glm::vec3 forward{0.0f};
        glm::vec3 right{0.0f};
    };
    /// The tyre's forces along and across its rolling direction, in newtons.
    struct TyreForce {
        float longitudinal = 0.0f;
        float lateral = 0.0f;
        float forwardSlip = 0.0f;
    };

    /// One fixed step of suspension and tyre forces on `body`.
    void simulate(Physics& physics, RigidBody& body, float dt);
    [[nodiscard]] float suspensionLoad(const RigidBody& body, const glm::vec3& up,
                                       float closingSpeed) const;
    [[nodiscard]] static ContactFrame contactFrame(const glm::vec3& normal,
                                                   const glm::vec3& heading);
    [[nodiscard]] TyreForce tyreForce(const RigidBody& body, const glm::vec3& point,
                                      const ContactFrame& frame, const glm::vec3& slipVelocity,
                                      float load, float dt) const;
    void leaveGround();
    void spinFreely(float dt);

    float radius_ = 0.35f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000.0f;
    float damper_ = 4500.0f;
    float targetPosition_ = 0.5f;
    float mass_ = 20.0f;
    float forwardFriction_ = 1.0f;
    float sidewaysFriction_ = 1.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    bool grounded_ = false;
    float compression_ = 0.0f;
    float suspensionLength_ = 0.0f;  // mount to wheel centre, metres
    float spinSpeed_ = 0.0f;         // radians per second
    float spinAngle_ = 0.0f;         // radians
    WheelHit hit_;
    Ref<Collider> hitCollider_;
};

}  // namespace engine
