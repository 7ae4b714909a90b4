/*
 * Drives a four-wheeled car built from wheel colliders over flat ground and checks suspension,
 * motor, brakes and steering. SetUp builds the car 1 m up and the tests then step it. Settling
 * must come before the motor and brake checks, while the steering test places the car at its rest
 * height instead. Torques and steering angles are set once and act over the steps that follow,
 * until a test sets them again.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace {

using engine::WheelCollider;

class WheelTest : public physics_test::PhysicsFixture {
protected:
    static constexpr float kRadius = 0.35f;
    static constexpr float kTravel = 0.3f;

    // A 1200 kg car: the body above the wheel mounts, and a skid plate below them that the
    // wheels' own rays must pass through.
    void SetUp() override {
        ground();
        auto& root = engine.createEntity("Car");
        // The mounts sit at the root's height, 1 m. Wheels reach at most travel plus radius, 0.3 +
        // 0.35 = 0.65 m, below them, so the car starts in the air.
        root.transform().setPosition({0.0f, 1.0f, 0.0f});
        car = &root.addComponent<engine::RigidBody>();
        car->setMass(1200.0f);
        // Centred between the mounts, so that at rest each wheel carries a quarter of the weight.
        car->setCenterOfMass({0.0f, 0.0f, 0.0f});
        auto& shell = root.addComponent<engine::BoxCollider>();
        shell.setCenter({0.0f, 0.3f, 0.0f});
        shell.setSize({1.8f, 0.5f, 4.2f});
        auto& skid = engine.createEntity("Skid", &root).addComponent<engine::BoxCollider>();
        // The plate spans 0.06 to 0.10 m below the mounts, right under the wheels' origins, in the
        // path of their downward rays.
        skid.setCenter({0.0f, -0.08f, 0.0f});
        skid.setSize({1.8f, 0.04f, 3.0f});
        // Order matters: 0 and 1 are the front pair, at +z, and 2 and 3 the rear pair. drive() and
        // the steering test pick wheels by these indices.
        const glm::vec3 mounts[] = {
            {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            auto& mount = engine.createEntity("Wheel" + std::to_string(i), &root);
            mount.transform().setLocalPosition(mounts[i]);
            wheels[i] = &mount.addComponent<WheelCollider>();
            wheels[i]->setRadius(kRadius);
            wheels[i]->setSuspensionDistance(kTravel);
        }
    }

    void settle() { steps(150); }
    // Rear-wheel drive; the torque is given to both rear wheels in full, not shared between them.
    void drive(float torque) {
        for (WheelCollider* rear : {wheels[2], wheels[3]}) {
            rear->setMotorTorque(torque);
        }
    }
    void brake(float torque) {
        for (WheelCollider* wheel : wheels) {
            wheel->setBrakeTorque(torque);
        }
    }
    // Signed: rolling backwards gives a negative speed, which a plain vector length would hide.
    [[nodiscard]] float forwardSpeed() const {
        return glm::dot(car->velocity(), car->transform().forward());
    }

    engine::RigidBody* car = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelTest, CarSettlesAtTheSuspensionsTargetHeight) {
    steps(1);
    EXPECT_FALSE(wheels[0]->isGrounded()) << "dropped from a metre, the wheels hang free";
    settle();
    // Wheel centre one radius above the ground, the mount half the travel above that.
    EXPECT_NEAR(car->transform().position().y, kRadius + 0.5f * kTravel, 0.01f);
    for (WheelCollider* wheel : wheels) {
        SCOPED_TRACE(wheel->entity().name());
        ASSERT_TRUE(wheel->isGrounded());
        // Compression is a fraction of the travel, so 0.5 means half of the 0.3 m is used.
        EXPECT_NEAR(wheel->compression(), 0.5f, 0.03f);
        EXPECT_NEAR(wheel->worldPose().position.y, kRadius, 0.01f);
        const auto hit = wheel->groundHit();
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->entity().name(), "Ground") << "not the car's own skid plate";
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
        // A quarter of the weight is 2943 N; the tolerance of 60 N is about 2 percent.
        EXPECT_NEAR(hit->force, 1200.0f * 9.81f / 4.0f, 60.0f);
    }
    EXPECT_NEAR(glm::length(car->velocity()), 0.0f, 0.02f);
}

TEST_F(WheelTest, MotorTorqueAcceleratesAndBrakeTorqueStopsWithoutReversing) {
    settle();
    drive(400.0f);
    steps(150);
    const float speed = forwardSpeed();
    EXPECT_GT(speed, 4.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 0.05f) << "drives straight";
    // Rolling wheels turn at the car's speed.
    EXPECT_NEAR(wheels[0]->rpm(), speed / (2.0f * 3.14159265f * kRadius) * 60.0f, 5.0f);

    // The motor torque would otherwise go on working against the brakes.
    drive(0.0f);
    brake(3000.0f);
    steps(100);
    EXPECT_NEAR(forwardSpeed(), 0.0f, 0.05f);
    const float stoppedAt = car->transform().position().z;
    // More steps with the brakes still on would show any creeping or reversing after the stop.
    steps(50);
    EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.02f) << "the brake holds the car";
}

TEST_F(WheelTest, SteerAngleTurnsTheCarWithoutSliding) {
    struct SteerCase {
        const char* name;
        float angle;
        float side;  // +1: ends up to the right (+x)
    };
    const SteerCase cases[] = {{"right", 12.0f, 1.0f}, {"left", -12.0f, -1.0f}};
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one car, so pose and both velocities are reset. Starting at the rest
        // height of 0.5 m spares the settling steps, and the first case has not settled before
        // either.
        car->transform().setPosition({0.0f, kRadius + 0.5f * kTravel, 0.0f});
        car->transform().setRotation(glm::quat(1, 0, 0, 0));
        car->setVelocity({0.0f, 0.0f, 8.0f});
        car->setAngularVelocity(glm::vec3(0.0f));
        for (WheelCollider* front : {wheels[0], wheels[1]}) {
            front->setSteerAngle(c.angle);
        }
        drive(300.0f);  // holds the speed against the cornering losses
        steps(100);

        const glm::vec3 heading = car->transform().forward();
        // Multiplying by the side makes one check serve both turns. The heading has unit length,
        // so an x above 0.5 means more than 30 degrees, as sin 30 is 0.5.
        EXPECT_GT(c.side * heading.x, 0.5f) << "turned by more than 30 degrees";
        EXPECT_GT(c.side * car->transform().position().x, 2.0f);
        const glm::vec3 velocity = car->velocity();
        // Drops the vertical part, so that suspension movement does not count as sliding.
        const glm::vec3 flat = glm::normalize(glm::vec3(velocity.x, 0.0f, velocity.z));
        // The direction of travel may differ from the heading by up to 8 degrees, a dot product of
        // about 0.990.
        EXPECT_GT(glm::dot(flat, heading), std::cos(glm::radians(8.0f))) << "sliding sideways";
        for (WheelCollider* wheel : wheels) {
            EXPECT_TRUE(wheel->isGrounded()) << wheel->entity().name() << " lifted";
        }
    }
}

}  // namespace
