/*
 * Checks that world poses stay right while things above an entity in the hierarchy move, turn,
 * grow or are swapped for another parent. Each test works on the same road, car and wheel chain,
 * and mostly reads the wheel, whose world pose depends on both entities above it. Poses are read
 * between changes on purpose: a world pose remembered from an earlier read and not renewed would
 * show up as the old position.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/EngineFixture.hpp"

namespace {

/// A chain of three: a road, a car on it and a wheel on the car.
class TransformTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        road.transform().setPosition({0.0f, 0.0f, 100.0f});
        car.transform().setLocalPosition({2.0f, 0.5f, 0.0f});
        wheel.transform().setLocalPosition({0.8f, 0.0f, 1.3f});
    }

    // Compares each axis within 1e-4, as the expected values are rounded decimals. The label tells
    // which step failed, since the reported line is in this helper.
    static void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
    }

    // Declaration order matters: each entity is created with the address of the one before it as
    // parent. All three exist before SetUp() places them.
    engine::Entity& road = engine.createEntity("Road");
    engine::Entity& car = engine.createEntity("Car", &road);
    engine::Entity& wheel = engine.createEntity("Wheel", &car);
};

TEST_F(TransformTest, AWorldPoseReadOnceFollowsEveryLaterChangeAboveIt) {
    expectNear(wheel.transform().position(), {2.8f, 0.5f, 101.3f}, "first read");
    road.transform().setPosition({0.0f, 0.0f, 200.0f});
    expectNear(wheel.transform().position(), {2.8f, 0.5f, 201.3f}, "the road moved");
    car.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // A quarter turn to the right takes the wheel's +z offset to +x and its +x to -z.
    expectNear(wheel.transform().position(), {3.3f, 0.5f, 199.2f}, "the car turned");
    const glm::quat turned = wheel.transform().rotation();
    // Turning +z by the rotation must give +x. Comparing directions avoids comparing quaternions,
    // where q and -q mean the same turn.
    EXPECT_NEAR(glm::dot(turned * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
    car.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    // The car's scale doubles the wheel's turned offset (1.3, 0, -0.8) to (2.6, 0, -1.6), added to
    // the car at (2, 0.5, 200).
    expectNear(wheel.transform().position(), {4.6f, 0.5f, 198.4f}, "the car grew");
    EXPECT_EQ(wheel.transform().lossyScale(), glm::vec3(2.0f));
    expectNear(wheel.transform().transformPoint({0.0f, 0.0f, 1.0f}), {6.6f, 0.5f, 198.4f},
               "a point ahead of the wheel");
}

TEST_F(TransformTest, AChildMovedToAnotherParentTakesItsWorldPoseFromIt) {
    auto& truck = engine.createEntity("Truck");
    truck.transform().setPosition({-5.0f, 0.0f, 0.0f});
    expectNear(wheel.transform().position(), {2.8f, 0.5f, 101.3f}, "on the car");
    wheel.setParent(&truck, false);
    expectNear(wheel.transform().position(), {-4.2f, 0.0f, 1.3f}, "local pose kept on the truck");
    // Keeping the world pose rewrites the local one: with the car at (2, 0.5, 100) it becomes
    // (-6.2, -0.5, -98.7).
    wheel.setParent(&car, true);
    expectNear(wheel.transform().position(), {-4.2f, 0.0f, 1.3f}, "world pose kept on the car");
    road.transform().setPosition({0.0f, 0.0f, 0.0f});
    expectNear(wheel.transform().position(), {-4.2f, 0.0f, -98.7f}, "moves with the car again");
    wheel.setParent(nullptr, false);
    expectNear(wheel.transform().position(), wheel.transform().localPosition(), "on its own");
}

TEST_F(TransformTest, APoseSetInWorldSpaceLandsThereAfterEveryMoveAbove) {
    // Each case moves something above the wheel, then places the wheel at a world point; the
    // local pose is worked out through the car's world-to-local, which must follow the move.
    struct Case {
        const char* name;
        engine::Entity* moved;
        glm::vec3 position;
        float yaw;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"first placing", &car, {2.0f, 0.5f, 0.0f}, 0.0f, {3.0f, 0.5f, 101.0f}},
        {"the car moved", &car, {-2.0f, 0.5f, 0.0f}, 0.0f, {3.0f, 0.5f, 101.0f}},
        {"the car turned", &car, {-2.0f, 0.5f, 0.0f}, 90.0f, {3.0f, 0.5f, 101.0f}},
        {"the road moved", &road, {0.0f, 0.0f, 300.0f}, 0.0f, {3.0f, 0.5f, 101.0f}},
        {"the road turned", &road, {0.0f, 0.0f, 300.0f}, -45.0f, {-7.0f, 1.5f, 290.0f}},
    };
    // The cases build on each other: the car keeps its 90 degree yaw while the road moves and
    // turns. In the third case the target lies (5, 0, 101) from the car, which its yaw makes a
    // local position of (-101, 0, 5).
    for (const Case& c : cases) {
        c.moved->transform().setPosition(c.position);
        c.moved->transform().setLocalEulerAngles({0.0f, c.yaw, 0.0f});
        wheel.transform().setPosition(c.target);
        expectNear(wheel.transform().position(), c.target, c.name);
    }
}

TEST_F(TransformTest, EveryChangeCountsSoFollowersCanTellWhenNothingMoved) {
    // The counter is shared by all transforms and SetUp() has already raised it, so only
    // differences from here mean anything.
    const auto before = engine::Transform::changeCount();
    (void)wheel.transform().position();
    (void)road.transform().localToWorld();
    EXPECT_EQ(engine::Transform::changeCount(), before) << "reading changes nothing";
    road.transform().translate({0.0f, 0.0f, 1.0f});
    EXPECT_GT(engine::Transform::changeCount(), before);
}

}  // namespace
