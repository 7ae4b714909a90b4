/*
 * Exercises rigid bodies in a small physics world: falling and sleeping, frozen axes, force modes,
 * centre of mass, collider changes, kinematic motion, teleporting, fixed stepping and refused
 * settings. Tests place boxes through the fixture, change a body or its transform, advance the
 * world by a number of fixed steps and then read back transforms, velocities and recorded notices.
 * A fixed step lasts 0.02 s, which the expected numbers rely on. Listeners attached to entities
 * collect the collision and trigger notices.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace {

using engine::ForceMode;
using engine::RigidBodyConstraints;
using physics_test::Listener;

class BodyTest : public physics_test::PhysicsFixture {};

TEST_F(BodyTest, FallingBoxLandsOnStaticBoxWithOneNoticeAndFallsAsleep) {
    auto& floor = ground();
    // The box is 1 high, so its underside starts 5 above the floor, and at rest its centre is at
    // 0.5.
    auto& body = box("Crate", {0.0f, 5.5f, 0.0f});
    auto& listener = body.entity().addComponent<Listener>();

    steps(10);
    EXPECT_LT(body.transform().position().y, 5.5f);
    EXPECT_LT(body.velocity().y, -1.0f);

    // The fall takes about one second; the rest of these four seconds lets the box settle and fall
    // asleep.
    steps(200);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 0.05f);
    ASSERT_EQ(listener.collisions.size(), 1u) << "resting contact must not repeat the notice";
    const auto& landing = listener.collisions.front();
    EXPECT_EQ(landing.other, &floor);
    // The floor is a collider without a body, so the notice carries no body and names the
    // collider's own entity.
    EXPECT_EQ(landing.otherBody, nullptr);
    EXPECT_EQ(landing.otherEntity, "Ground");
    // A five-metre fall meets the floor at about sqrt(2 g h).
    EXPECT_NEAR(glm::length(landing.relativeVelocity), std::sqrt(2.0f * 9.81f * 5.0f), 0.5f);
    ASSERT_FALSE(landing.contacts.empty());
    EXPECT_GT(landing.contacts.front().normal.y, 0.9f) << "normal points from the floor up";

    EXPECT_TRUE(body.isSleeping());
    body.wakeUp();
    EXPECT_FALSE(body.isSleeping());
}

struct FreezeCase {
    const char* name;
    RigidBodyConstraints constraints;
    bool movesX;
    bool movesY;
    bool movesZ;
    bool turns;
};

TEST_F(BodyTest, FreezeConstraintsHoldTheirAxesAgainstGravityVelocityAndSpin) {
    // The constraints are bit flags that add up: 2 and 4 hold x and y, 112 holds the three
    // rotations, and 126 is every position and rotation flag together. The casts check the numeric
    // values as well as the named ones.
    const FreezeCase cases[] = {
        {"free", RigidBodyConstraints::None, true, true, true, true},
        {"all (126)", static_cast<RigidBodyConstraints>(126), false, false, false, false},
        {"position x (2)", static_cast<RigidBodyConstraints>(2), false, true, true, true},
        {"position y (4)", RigidBodyConstraints::FreezePositionY, true, false, true, true},
        {"rotation (112)", RigidBodyConstraints::FreezeRotation, true, true, true, false},
    };
    float x = 0.0f;
    for (const FreezeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes of earlier cases stay in the world, so each new one is placed 10 further along to
        // keep them from touching.
        x += 10.0f;
        auto& body = box(c.name, {x, 20.0f, 0.0f});
        const glm::vec3 start = body.transform().position();
        body.setConstraints(c.constraints);
        // Each axis gets a push that would clearly show within 25 steps, half a second: about 1
        // along x, a net drop of about 0.7 along y under gravity, and a turn of about 1.5 radians.
        // A threshold of 0.1 then separates a held axis from a free one.
        body.setVelocity({2.0f, 1.0f, 2.0f});
        body.setAngularVelocity({0.0f, 3.0f, 0.0f});
        body.addForce({0.0f, 0.0f, 50.0f});
        steps(25);
        const glm::vec3 moved = body.transform().position() - start;
        EXPECT_EQ(std::abs(moved.x) > 0.1f, c.movesX) << "x moved " << moved.x;
        EXPECT_EQ(std::abs(moved.y) > 0.1f, c.movesY) << "y moved " << moved.y;
        EXPECT_EQ(std::abs(moved.z) > 0.1f, c.movesZ) << "z moved " << moved.z;
        const float turned = glm::angle(body.transform().rotation());
        EXPECT_EQ(turned > 0.1f, c.turns) << "turned " << turned;
    }
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirOwnRule) {
    struct ModeCase {
        const char* name;
        ForceMode mode;
        float expectedSpeed;  // after one step of 10 units on a 2 kg body
    };
    // Force is divided by the mass and spread over the step: 10 / 2 * 0.02 = 0.1. Acceleration
    // ignores the mass and gives 0.2. Impulse ignores the step length and gives 5, and a velocity
    // change ignores both and gives 10.
    const ModeCase cases[] = {
        {"force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {"acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"velocity change", ForceMode::VelocityChange, 10.0f},
    };
    float z = 0.0f;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.0f;
        auto& body = box(c.name, {0.0f, 0.0f, z});
        body.setUseGravity(false);
        body.setMass(2.0f);
        body.addForce({10.0f, 0.0f, 0.0f}, c.mode);
        steps(1);
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-3f);
        // The same push again must exactly double the speed. If the first push were still acting,
        // the speed would reach three times the single value.
        body.addForce({10.0f, 0.0f, 0.0f}, c.mode);
        steps(1);
        EXPECT_NEAR(body.velocity().x, 2.0f * c.expectedSpeed, 1e-3f) << "forces last one step";
    }
}

TEST_F(BodyTest, CentreOfMassAndPointVelocity) {
    auto& body = box("Spinner", {0.0f, 10.0f, 0.0f});
    body.setUseGravity(false);
    body.setCenterOfMass({0.0f, -0.25f, 0.0f});
    steps(1);
    EXPECT_NEAR(glm::distance(body.worldCenterOfMass(), glm::vec3(0.0f, 9.75f, 0.0f)), 0.0f, 1e-4f);

    body.setAngularVelocity({0.0f, 2.0f, 0.0f});
    // The velocity at a point is the spin crossed with its offset from the centre of mass: (0, 2,
    // 0) x (1, 0, 0) = (0, 0, -2).
    const glm::vec3 atEdge = body.pointVelocity(body.worldCenterOfMass() + glm::vec3(1, 0, 0));
    EXPECT_NEAR(glm::distance(atEdge, glm::vec3(0.0f, 0.0f, -2.0f)), 0.0f, 1e-4f);

    // Spinning about the centre of mass leaves it in place while the entity's origin circles it.
    body.setAngularVelocity({2.0f, 0.0f, 0.0f});
    // 20 steps at 2 rad/s turn the body by 0.8 radians, enough for the origin to leave its place
    // while staying 0.25 from the centre.
    steps(20);
    EXPECT_NEAR(glm::distance(body.worldCenterOfMass(), glm::vec3(0.0f, 9.75f, 0.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(body.transform().position(), body.worldCenterOfMass()), 0.25f, 1e-3f);
}

TEST_F(BodyTest, ChangedCollidersRebuildTheBodysShape) {
    auto& floor = ground();
    auto& floorListener = floor.entity().addComponent<Listener>();
    auto& body = box("Crate", {0.0f, 0.5f, 0.0f});
    auto& collider = *body.entity().getComponent<engine::BoxCollider>();
    // The taller box reaches 0.5 below the floor at first, so the body has to be pushed up until
    // its centre rests at half the new height, 1.0.
    collider.setSize({1.0f, 2.0f, 1.0f});
    steps(100);
    EXPECT_NEAR(body.transform().position().y, 1.0f, 0.02f) << "rests on its taller box";

    auto& lid = engine.createEntity("Lid", &body.entity());
    lid.transform().setLocalPosition({0.0f, 3.0f, 0.0f});
    auto& lidBox = lid.addComponent<engine::BoxCollider>();
    // No step runs between adding the lid and casting the ray, so the query itself has to take the
    // new collider into account. The lid sits 3 above the crate and is met first.
    const auto hit = physics.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &lidBox);
    EXPECT_EQ(hit->rigidBody, &body) << "a child's collider moves with the body";

    // With its own box a trigger and the lid switched off, the body has nothing solid left and
    // sinks through the floor, which hears of one overlap.
    collider.setTrigger(true);
    lidBox.setEnabled(false);
    steps(50);
    EXPECT_LT(body.transform().position().y, 0.0f) << "a trigger does not stand on the floor";
    ASSERT_EQ(floorListener.triggers.size(), 1u);
    EXPECT_EQ(floorListener.triggers.front(), &collider);
}

// The body found for a collider is looked up through its parents and may be remembered, so every
// change that could make an old answer wrong is followed by a question. Most of them are asked
// without a step in between, as the answer has to be right at once.
TEST_F(BodyTest, AColliderNamesTheNearestBodyAsParentsAndBodiesChange) {
    auto& car = box("Car", {0.0f, 0.0f, 0.0f});
    auto& trailer = box("Trailer", {0.0f, 0.0f, -6.0f});
    auto& light = engine.createEntity("Light", &car.entity());
    auto& lens = light.addComponent<engine::BoxCollider>();
    EXPECT_EQ(lens.attachedRigidBody(), &car);
    steps(1);
    EXPECT_EQ(lens.attachedRigidBody(), &car) << "asked again, nothing changed";

    light.setParent(&trailer.entity());
    EXPECT_EQ(lens.attachedRigidBody(), &trailer) << "moved to another parent";
    trailer.setEnabled(false);
    EXPECT_EQ(lens.attachedRigidBody(), nullptr) << "its body left the world";
    trailer.setEnabled(true);
    EXPECT_EQ(lens.attachedRigidBody(), &trailer) << "its body came back";
    auto& own = light.addComponent<engine::RigidBody>();
    EXPECT_EQ(lens.attachedRigidBody(), &own) << "a nearer body came";
    // The body stops counting as soon as its destruction is requested. The question is repeated
    // after a step, when the removal has gone through.
    engine.destroy(own);
    EXPECT_EQ(lens.attachedRigidBody(), &trailer) << "the nearer body is going";
    steps(1);
    EXPECT_EQ(lens.attachedRigidBody(), &trailer) << "the nearer body is gone";
}

TEST_F(BodyTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
    ground();
    auto& pusher = box("Pusher", {-2.0f, 0.5f, 0.0f});
    pusher.setKinematic(true);
    auto& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    steps(20);  // the crate settles
    const float crateStart = crate.transform().position().x;

    for (int i = 0; i < 25; ++i) {
        // The velocity of a kinematic body comes from how far its transform moved in the step: 0.1
        // / 0.02 = 5. After 25 steps it has gone from -2 to 0.5.
        pusher.transform().translate({0.1f, 0.0f, 0.0f});  // 5 m/s
        steps(1);
    }
    EXPECT_NEAR(pusher.velocity().x, 5.0f, 0.05f);
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-4f) << "a kinematic body is not moved";
    // The pusher's front face ends at 1.0, so a crate that was not passed through has its centre
    // near 1.5 or beyond.
    EXPECT_GT(crate.transform().position().x, crateStart + 1.0f);
    EXPECT_GT(crate.velocity().x, 3.0f);
}

TEST_F(BodyTest, MakingABodyKinematicStopsItWhereItIs) {
    auto& body = box("Car", {0.0f, 10.0f, 0.0f});
    body.setVelocity({0.0f, 0.0f, 20.0f});
    steps(5);
    body.setKinematic(true);
    const glm::vec3 stopped = body.transform().position();
    steps(20);
    // Compared exactly, since neither gravity nor leftover speed may move the body by any amount.
    EXPECT_EQ(body.transform().position(), stopped);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
}

TEST_F(BodyTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    auto& body = box("Car", {0.0f, 10.0f, 0.0f});
    body.setUseGravity(false);
    body.setVelocity({0.0f, 0.0f, 10.0f});
    steps(5);
    body.transform().setPosition({0.0f, 2.0f, 50.0f});
    // glm's quaternion constructor takes w first, so this is no rotation.
    body.transform().setRotation(glm::quat(1, 0, 0, 0));
    steps(1);
    // The step continues from the new place at the old speed: 50 + 10 * 0.02 = 50.2. If the jump
    // were read as motion, as it is for a kinematic body, the speed would be enormous.
    EXPECT_NEAR(body.transform().position().z, 50.2f, 1e-3f);
    EXPECT_NEAR(body.transform().position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 10.0f, 1e-3f);
}

TEST_F(BodyTest, PhysicsStepsOnlyInFixedStepsAndNotAtTimeScaleZero) {
    auto& body = box("Falling", {0.0f, 10.0f, 0.0f});
    // 0.011 s is less than one step of 0.02 s, so the time is only saved up. The second frame
    // brings it to 0.022 s, enough for one step with 0.002 s left over.
    engine.frame(0.011);  // no fixed step is due yet
    EXPECT_EQ(body.transform().position().y, 10.0f);
    engine.frame(0.011);  // 0.022 s: one step
    const float afterOneStep = body.transform().position().y;
    EXPECT_LT(afterOneStep, 10.0f);

    // A second of real time passes without any game time, so no step comes due and the position
    // stays exactly the same.
    engine.clock().setTimeScale(0.0f);
    seconds(1.0);
    EXPECT_EQ(body.transform().position().y, afterOneStep);
    engine.clock().setTimeScale(1.0f);
    seconds(0.1);
    EXPECT_LT(body.transform().position().y, afterOneStep);
}

TEST_F(BodyTest, BadSettingsAreRefusedWithALogLine) {
    auto& body = box("Car", {0.0f, 10.0f, 0.0f});
    auto& crate = *body.entity().getComponent<engine::BoxCollider>();
    auto& wheel = body.entity().addComponent<engine::WheelCollider>();
    // One setting to refuse: set tries the bad value, and kept tells whether the value from before
    // is still there. For the box size one negative side refuses all three.
    struct BadCase {
        const char* name;
        std::function<void()> set;
        std::function<bool()> kept;
    };
    const BadCase cases[] = {
        {"negative mass", [&] { body.setMass(-5.0f); }, [&] { return body.mass() == 1.0f; }},
        {"NaN mass", [&] { body.setMass(std::nanf("")); }, [&] { return body.mass() == 1.0f; }},
        {"negative drag", [&] { body.setDrag(-1.0f); }, [&] { return body.drag() == 0.0f; }},
        {"negative box size",
         [&] {
             crate.setSize({1.0f, -2.0f, 1.0f});
         },
         [&] { return crate.size() == glm::vec3(1.0f); }},
        {"target position above 1", [&] { wheel.setTargetPosition(1.5f); },
         [&] { return wheel.targetPosition() == 0.5f; }},
        {"infinite motor torque", [&] { wheel.setMotorTorque(INFINITY); },
         [&] { return wheel.motorTorque() == 0.0f; }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the line of an earlier refusal cannot stand in for a
        // missing one.
        log.clear();
        c.set();
        EXPECT_TRUE(c.kept());
        EXPECT_TRUE(log.containsPart("refused")) << "no log line";
    }
    // A NaN or negative value that had slipped into the simulation would show here as a body that
    // no longer falls properly.
    steps(5);
    EXPECT_LT(body.transform().position().y, 10.0f) << "the body still simulates";
}

}  // namespace
