/*
 * Ties a Bullet body to its entity while the component is enabled and a physics module exists.
 * Setters store their value in a field and, when the body is there, pass it on to Bullet; onEnable
 * builds the body from those fields, and onDisable saves the velocities back before dropping it.
 * Around a step, followEntity carries moves of the transform into Bullet, beginStep and endStep
 * record velocities, and endStep writes a dynamic body's pose back. Bullet puts a body's origin at
 * its centre of mass, so poses going in add the rotated centerOfMass_ and poses coming out
 * subtract it.
 */
#include "engine/physics/RigidBody.hpp"

#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/CompoundShape.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
namespace {

// Bullet's defaults (0.8 m/s) would put a slowly rolling car to sleep.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.1f;

// True when the two sets share a bit, so a combined flag would match on one frozen axis; the
// callers here pass single axes.
bool has(RigidBodyConstraints set, RigidBodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// Bullet keeps (1 - d)^dt of the velocity per step; drag keeps (1 - drag * dt).
btScalar bulletDamping(float drag) {
    // Were the step 0.02 s, a drag of 5 would keep 0.9 per step; the result is 1 - 0.9^50, about
    // 0.995, and Bullet's own power of 0.02 turns that back into 0.9.
    const double dt = Clock::kFixedDelta;
    // Drag times step above 1 would give pow a negative base; clamped to 0, the damping becomes 1
    // and the body loses its whole velocity in a step.
    const double kept = std::max(0.0, 1.0 - static_cast<double>(drag) * dt);
    return static_cast<btScalar>(1.0 - std::pow(kept, 1.0 / dt));
}

bool validAmount(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace

RigidBody::RigidBody() = default;

// Defined here because the unique_ptr members need the complete CompoundShape and btRigidBody,
// which the header only declares.
RigidBody::~RigidBody() = default;

void RigidBody::setMass(float mass) {
    // NaN compares false with zero, so it needs the isfinite test to be refused.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::warning("Rigid body of " + entity().name() + ": mass " + std::to_string(mass) +
                     " refused, it must be positive");
        return;
    }
    mass_ = mass;
    if (body_) {
        applyMass();
    }
}

// While the body exists Bullet holds the true velocity; velocity_ is not updated by steps and
// counts again once onDisable has refreshed it.
glm::vec3 RigidBody::velocity() const {
    return body_ ? toGlm(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
    // Frozen axes are zeroed: (3, 4, 5) with FreezePositionY becomes (3, 0, 5).
    velocity_ = velocity * frozenPositionMask();
    if (!body_ || kinematic_) {
        return;
    }
    body_->setLinearVelocity(toBullet(velocity_));
    // Setting zero must not wake a sleeping body, while a real velocity must, since Bullet does
    // not move sleepers.
    if (velocity_ != glm::vec3(0.0f)) {
        body_->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    return body_ ? toGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& velocity) {
    // Stored without the freeze mask, unlike velocity_; the angular factor is applied when the
    // value is handed to Bullet, here and in onEnable.
    angularVelocity_ = velocity;
    if (!body_ || kinematic_) {
        return;
    }
    body_->setAngularVelocity(toBullet(velocity) * body_->getAngularFactor());
    if (velocity != glm::vec3(0.0f)) {
        body_->activate(true);
    }
}

void RigidBody::setDrag(float drag) {
    if (!validAmount(drag)) {
        Log::warning("Rigid body of " + entity().name() + ": drag " + std::to_string(drag) +
                     " refused, it must not be negative");
        return;
    }
    drag_ = drag;
    if (body_) {
        applyDamping();
    }
}

void RigidBody::setAngularDrag(float drag) {
    if (!validAmount(drag)) {
        Log::warning("Rigid body of " + entity().name() + ": angular drag " + std::to_string(drag) +
                     " refused, it must not be negative");
        return;
    }
    angularDrag_ = drag;
    if (body_) {
        applyDamping();
    }
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    if (body_) {
        applyGravity();
        // Bullet applies no gravity to a sleeping body, so without this one resting in mid-air
        // would stay there after gravity is turned on.
        body_->activate(true);
    }
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) {
        return;
    }
    kinematic_ = kinematic;
    if (!body_) {
        return;
    }
    // The world sorts bodies into static and moving ones as they are added.
    removeFromWorld();
    applyKinematic();
    addToWorld();
}

void RigidBody::setConstraints(RigidBodyConstraints constraints) {
    // Keeps bits 2 to 64 only: a value of 3 becomes 2, FreezePositionX alone.
    constraints_ = static_cast<RigidBodyConstraints>(
        static_cast<int>(constraints) & static_cast<int>(RigidBodyConstraints::FreezeAll));
    if (body_) {
        applyConstraints();
    }
}

bool RigidBody::isSleeping() const {
    // A body whose sleep timer has run out but which Bullet has not yet put to sleep still counts
    // as awake.
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (body_) {
        body_->activate(true);
    }
}

void RigidBody::sleep() {
    if (!body_ || kinematic_) {
        return;
    }
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

// Forces and torques given while there is no body, or while it is kinematic, are dropped, not kept
// for later.
void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!body_ || kinematic_) {
        return;
    }
    body_->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(toBullet(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: 2 m/s² on 1000 kg goes
            // in as 2000 N.
            body_->applyCentralForce(toBullet(force * mass_));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(toBullet(force));
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(toBullet(force * mass_));
            break;
    }
}

void RigidBody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
    if (!body_ || kinematic_) {
        return;
    }
    body_->activate(true);
    // Bullet wants the offset from the centre of mass in world axes; a point at the centre gives a
    // zero arm and no turning. The mass-free modes below cancel the mass but not the inertia, so
    // the turn still depends on the shape.
    const btVector3 arm = toBullet(worldPoint) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(toBullet(force), arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(toBullet(force * mass_), arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(toBullet(force), arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(toBullet(force * mass_), arm);
            break;
    }
}

void RigidBody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!body_ || kinematic_) {
        return;
    }
    body_->activate(true);
    // The mass-free modes scale by the world inertia tensor: R * diag(I) * R^T.
    const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
    const btMatrix3x3 inertia = basis.scaled(body_->getLocalInertia()) * basis.transpose();
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(toBullet(torque));
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies by the inverse inertia, which cancels this factor: 2 rad/s² about
            // an axis with inertia 500 goes in as a torque of 1000.
            body_->applyTorque(inertia * toBullet(torque));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(toBullet(torque));
            break;
        case ForceMode::VelocityChange:
            body_->applyTorqueImpulse(inertia * toBullet(torque));
            break;
    }
}

void RigidBody::setCenterOfMass(const glm::vec3& local) {
    centerOfMass_ = local;
    // From now on rebuildShape keeps this point instead of computing the volume-weighted one.
    // Child shapes are placed relative to it, so Physics is told of the change.
    centerOfMassSet_ = true;
    if (body_) {
        physics_->bodyChanged(*this);
    }
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    if (body_) {
        return toGlm(body_->getCenterOfMassPosition());
    }
    // The offset is rotated but not scaled by the entity, the same rule as in the poses given to
    // Bullet.
    return transform().position() + transform().rotation() * centerOfMass_;
}

// Linear velocity plus spin cross arm: turning at 2 rad/s about y, a point 3 m along x gains 6 m/s
// along -z.
glm::vec3 RigidBody::pointVelocity(const glm::vec3& worldPoint) const {
    if (!body_) {
        return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    }
    return toGlm(
        body_->getVelocityInLocalPoint(toBullet(worldPoint) - body_->getCenterOfMassPosition()));
}

void RigidBody::movePosition(const glm::vec3& position) {
    // Writes just the transform; followEntity later finds that it differs from position_ and moves
    // the Bullet body.
    transform().setPosition(position);
}

void RigidBody::moveRotation(const glm::quat& rotation) {
    transform().setRotation(rotation);
}

void RigidBody::onEnable() {
    physics_ = engine().findModule<Physics>();
    // Without the module body_ stays null, and the other public methods fall back on the stored
    // fields or do nothing.
    if (!physics_) {
        Log::warning("No physics in this run: the rigid body of " + entity().name() +
                     " is not simulated");
        return;
    }
    // The shape starts empty; rebuildShape later replaces it with one made of the colliders.
    shape_ = std::make_unique<CompoundShape>();
    shape_->link().body = this;
    position_ = transform().position();
    rotation_ = transform().rotation();
    // No motion state is given, because followEntity and endStep carry the poses by hand.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &shape_->bullet());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(&shape_->link());
    const btTransform frame = toBullet(position_ + rotation_ * centerOfMass_, rotation_);
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    body_->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    applyDamping();
    applyKinematic();
    applyGravity();
    // Must come before the velocities below, which read the angular factor set here.
    applyConstraints();
    if (!kinematic_) {
        body_->setLinearVelocity(toBullet(velocity_));
        body_->setAngularVelocity(toBullet(angularVelocity_) * body_->getAngularFactor());
    }
    addToWorld();
    physics_->bodyEnabled(*this);
}

void RigidBody::onDisable() {
    if (!body_) {
        return;
    }
    // Read both velocities while the body still exists, so that the next onEnable can restore
    // them.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    physics_->bodyDisabled(*this);
    // Bullet's world keeps a raw pointer to the body, and the body one to its shape, so they are
    // let go in that order: world, body, shape.
    removeFromWorld();
    body_.reset();
    shape_.reset();
    physics_ = nullptr;
}

// Needs a body in the world. Works out the centre of mass unless one was set, builds the new
// compound around it, then swaps it in with the body out of the world.
void RigidBody::rebuildShape(const std::vector<Collider*>& colliders) {
    // Children are placed relative to the entity as it stands now; they move with it, so the
    // world pose the body is simulated at does not matter here.
    const glm::vec3 origin = transform().position();
    const glm::quat turn = glm::inverse(transform().rotation());
    // The collider's centre in the entity's axes, in metres: the collider's own scale is already
    // applied, the entity's is not divided out.
    auto localCentre = [&](const Collider& c, const glm::vec3& scale) {
        const Transform& t = c.transform();
        return turn * (t.position() + t.rotation() * (c.center() * scale) - origin);
    };
    if (!centerOfMassSet_) {
        glm::vec3 weighted(0.0f);
        float volume = 0.0f;
        for (const Collider* c : colliders) {
            const glm::vec3 scale = c->transform().lossyScale();
            weighted += localCentre(*c, scale) * c->volume(scale);
            volume += c->volume(scale);
        }
        // Volumes 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3. With no volume at all
        // the entity's origin is used, which avoids dividing by zero.
        centerOfMass_ = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    }
    auto shape = std::make_unique<CompoundShape>();
    shape->link().body = this;
    for (Collider* c : colliders) {
        const glm::vec3 scale = c->transform().lossyScale();
        const glm::quat rotation = turn * c->transform().rotation();
        // Bullet turns a body about its shape's origin, so children are shifted to make that
        // origin the centre of mass.
        shape->add(*c, toBullet(localCentre(*c, scale) - centerOfMass_, rotation),
                   c->makeShape(scale));
    }
    // Leaving the world drops the cached pairs and contacts made with the old shape.
    removeFromWorld();
    body_->setCollisionShape(&shape->bullet());
    body_->setUserPointer(&shape->link());
    // Frees the old shape, which must not happen before the body points at the new one.
    shape_ = std::move(shape);
    // Uses the last agreed pose, not the transform's current one, so that followEntity still
    // notices a move made since.
    const btTransform frame = toBullet(position_ + rotation_ * centerOfMass_, rotation_);
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    // Inertia depends on the shape, so it is worked out again after the swap.
    applyMass();
    addToWorld();
}

void RigidBody::followEntity() {
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    // An exact comparison: an unmoved entity leaves the body alone, so it can go on sleeping.
    if (position == position_ && rotation == rotation_) {
        return;
    }
    position_ = position;
    rotation_ = rotation;
    const btTransform frame = toBullet(position + rotation * centerOfMass_, rotation);
    body_->setWorldTransform(frame);
    // A dynamic body is teleported, so both poses jump together. A kinematic one keeps its old
    // interpolation pose, and Bullet reads the gap as motion: 0.1 m in a 0.02 s step would be 5
    // m/s.
    if (!kinematic_) {
        body_->setInterpolationWorldTransform(frame);
        body_->activate(true);
    }
    // Brings the bounds to the new pose, so queries made before the next step look for the body
    // there.
    physics_->world().dynamics().updateSingleAabb(body_.get());
}

void RigidBody::beginStep() {
    if (!kinematic_) {
        // Taken before the step because contacts solved in it change a dynamic body's velocity.
        stepVelocity_ = velocity();
    }
}

void RigidBody::endStep() {
    if (kinematic_) {
        // Bullet works out a kinematic body's velocity during the step, so it can be read only
        // afterwards.
        stepVelocity_ = velocity();
        return;
    }
    if (!body_->isActive()) {
        return;
    }
    const btTransform& frame = body_->getWorldTransform();
    const glm::quat rotation = toGlm(frame.getRotation());
    // Undoes the offset added on the way in: with the centre 0.5 m up and no rotation, a body
    // origin at height 2 puts the entity at 1.5.
    transform().setPosition(toGlm(frame.getOrigin()) - rotation * centerOfMass_);
    transform().setRotation(rotation);
    // Read back, not what was written: the next comparison recomputes the same way.
    position_ = transform().position();
    rotation_ = transform().rotation();
    // The step took the bounds before the body moved; queries until the next step must see
    // where it is now.
    physics_->world().dynamics().updateSingleAabb(body_.get());
}

// Leaves out activate(), which would restart the sleep timer on each call. There is no check for a
// missing body, so the caller must make sure it exists.
void RigidBody::applySupportForce(const glm::vec3& force, const glm::vec3& worldPoint) {
    body_->applyForce(toBullet(force), toBullet(worldPoint) - body_->getCenterOfMassPosition());
}

// Takes the world point itself, not an arm, as Bullet subtracts the centre of mass. For a unit
// direction through the centre the result is 1 / mass, 0.001 for 1000 kg; off the centre the
// turning adds to it.
float RigidBody::impulseDenominator(const glm::vec3& worldPoint, const glm::vec3& direction) const {
    return static_cast<float>(
        body_->computeImpulseDenominator(toBullet(worldPoint), toBullet(direction)));
}

void RigidBody::addToWorld() {
    // The group and mask do not decide which bodies touch, as the pair filter in PhysicsWorld
    // replaces Bullet's own test.
    physics_->world().dynamics().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter,
                                              btBroadphaseProxy::AllFilter);
    if (kinematic_) {
        // Bullet puts a massless body to sleep as it is added, and derives no velocity from the
        // motion of a sleeping kinematic body.
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // The forced call is needed after a kinematic spell, because the plain setter does not
        // leave DISABLE_DEACTIVATION.
        body_->forceActivationState(ACTIVE_TAG);
        body_->activate(true);
    }
}

void RigidBody::removeFromWorld() {
    physics_->world().dynamics().removeRigidBody(body_.get());
}

void RigidBody::applyMass() {
    if (kinematic_) {
        // Zero mass makes the body immovable to Bullet; mass_ keeps the real value for when it
        // turns dynamic again.
        body_->setMassProps(0, btVector3(0, 0, 0));
        body_->updateInertiaTensor();
        return;
    }
    btVector3 inertia(0, 0, 0);
    if (!shape_->empty()) {
        shape_->bullet().calculateLocalInertia(mass_, inertia);
    }
    // Also reached with an empty shape, as right after onEnable; 1200 kg then gives 200 about each
    // axis.
    if (inertia.fuzzyZero()) {
        // No volume to go by: take a one-metre cube so the body still turns sensibly.
        inertia.setValue(mass_ / 6, mass_ / 6, mass_ / 6);
    }
    body_->setMassProps(mass_, inertia);
    body_->updateInertiaTensor();
    // Bullet stores gravity as a force, so it is set again for the new mass.
    applyGravity();
}

void RigidBody::applyDamping() {
    body_->setDamping(bulletDamping(drag_), bulletDamping(angularDrag_));
}

void RigidBody::applyGravity() {
    int flags = body_->getFlags();
    if (useGravity_) {
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(toBullet(Physics::gravity()));
    } else {
        // Without the flag, Bullet would give the body the world's gravity again when it is added.
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::applyConstraints() {
    body_->setLinearFactor(toBullet(frozenPositionMask()));
    const auto free = [this](RigidBodyConstraints flag) {
        return has(constraints_, flag) ? btScalar(0) : btScalar(1);
    };
    body_->setAngularFactor(btVector3(free(RigidBodyConstraints::FreezeRotationX),
                                      free(RigidBodyConstraints::FreezeRotationY),
                                      free(RigidBodyConstraints::FreezeRotationZ)));
    // The factors only filter later forces and impulses, so speed already present along a newly
    // frozen axis has to be removed here.
    if (!kinematic_) {
        body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
        body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
    }
}

void RigidBody::applyKinematic() {
    int flags = body_->getCollisionFlags();
    body_->setCollisionFlags(kinematic_ ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                        : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Runs after the flag change, and gives the body zero mass or its real mass back depending on
    // kinematic_.
    applyMass();
    if (kinematic_) {
        // From here it moves only with its transform, starting at rest.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        // With both poses equal, the next step sees no gap to turn into a velocity.
        body_->setInterpolationWorldTransform(body_->getWorldTransform());
    }
}

// One for a free axis and zero for a frozen one, used both as Bullet's linear factor and to mask
// velocities.
glm::vec3 RigidBody::frozenPositionMask() const {
    const auto free = [this](RigidBodyConstraints flag) {
        return has(constraints_, flag) ? 0.0f : 1.0f;
    };
    return {free(RigidBodyConstraints::FreezePositionX),
            free(RigidBodyConstraints::FreezePositionY),
            free(RigidBodyConstraints::FreezePositionZ)};
}

}  // namespace engine
