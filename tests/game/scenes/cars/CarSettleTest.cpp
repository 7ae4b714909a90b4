/*
 * Drops and rolls each catalogue car on a flat ground under real physics, to show that the design,
 * colliders and suspension agree. The fixture lays the ground before a car is made, then the
 * simulation runs for a few seconds and the final pose is compared with limits. One test checks
 * the car at rest and the other a car spawned with forward speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "CatalogueParam.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/scenes/cars/CarBuilder.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/scenes/cars/CarPrefabs.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "support/EngineFixture.hpp"

namespace {

class CarSettleTest : public testing_support::EngineFixture,
                      public ::testing::WithParamInterface<std::string_view> {
protected:
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        game::registerCarPrefabs(engine);
        auto& ground = engine.createEntity("Ground");
        // A box one unit high centred at -0.5 has its top at y = 0, so a car's y is its height
        // above the road. It reaches 20 units from the origin along x and z.
        ground.transform().setPosition({0.0f, -0.5f, 0.0f});
        ground.addComponent<engine::BoxCollider>().setSize({40.0f, 1.0f, 40.0f});
    }
};

TEST_P(CarSettleTest, RestsOnItsFourWheelsAtItsRideHeight) {
    const std::string model(GetParam());
    const float rest = game::CarBuilder::restHeight(*game::CarDesign::find(model));
    // Dropped from a little above its rest, as a spawn point a hand above the road would.
    engine::Entity* car = engine.instantiate(model, {0.0f, rest + 0.15f, 0.0f});
    ASSERT_NE(car, nullptr);
    // Long enough for the fall and the bouncing of the springs to die out before the pose is read.
    seconds(3.0);

    const auto& controller = *car->getComponent<platform::vehicle::VehicleController>();
    for (const auto& wheel : controller.allWheels()) {
        EXPECT_TRUE(wheel.collider->isGrounded())
            << model << " " << wheel.collider->entity().name();
    }
    EXPECT_NEAR(car->transform().position().y, rest, 0.06f) << model;
    // An up.y of 0.995 allows a lean of just under 6 degrees.
    EXPECT_GT(car->transform().up().y, 0.995f) << model;
    EXPECT_LT(glm::length(car->getComponent<engine::RigidBody>()->velocity()), 0.05f) << model;
    // The body box clears the ground: only the wheels carry the car.
    const auto* box = car->getComponent<engine::BoxCollider>();
    // Adds the box centre to the car's height and takes off half the box: 0.5 + 0.3 - 0.5 * 1.0
    // leaves 0.3. This holds for an upright car, which the check on up.y has covered.
    const float boxBottom = car->transform().position().y + box->center().y - 0.5f * box->size().y;
    EXPECT_GT(boxBottom, 0.05f) << model;
}

TEST_P(CarSettleTest, SpawnedRollingItKeepsItsWheelsOnTheRoad) {
    const std::string model(GetParam());
    // The race spawns a car 0.6 m up with a forward speed; with no throttle it rolls on.
    engine::Entity* car = engine.instantiate(model, {0.0f, 0.6f, -15.0f});
    ASSERT_NE(car, nullptr);
    // The speed is about 11.4 units a second. From z = -15, two seconds without loss would end
    // near 7.9, well before the ground's edge at 20.
    car->getComponent<engine::RigidBody>()->setVelocity({0.0f, 0.0f, 20.0f / 1.75f});
    seconds(2.0);
    EXPECT_GT(car->transform().up().y, 0.99f) << model;
    // A car that fell through the ground would be below zero by now.
    EXPECT_GT(car->transform().position().y, 0.2f) << model;
    // It must have rolled at least 10 units, so a car stuck on its body box or dragging its wheels
    // fails.
    EXPECT_GT(car->transform().position().z, -5.0f) << model;
    EXPECT_LT(std::abs(car->transform().position().x), 0.3f) << model;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CarSettleTest, ::testing::ValuesIn(game::keys::kCarModelNames),
                         cars_test::modelTestName);

}  // namespace
