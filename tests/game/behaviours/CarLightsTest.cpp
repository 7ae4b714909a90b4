/*
 * Checks how light components on a car's lamps answer to its brake. Setup builds one vehicle,
 * tests hang lamps below it, and a helper overrides the brake input and runs some frames before
 * the light is read. A last test puts a light outside the car to show that it is left alone.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.hpp"
#include "engine/render/Light.hpp"
#include "game/behaviours/QM_light.hpp"
#include "game/behaviours/VehicleLight.hpp"
#include "platform/vehicle/VehicleBuilder.hpp"
#include "support/EngineFixture.hpp"

namespace {

class CarLightsTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        car = &platform::vehicle::buildVehicle(engine, platform::vehicle::VehicleBlueprint{});
        car->setCanControl(true);
    }

    // The lamp must be a child of the car, because the components under test work for a car above
    // them.
    engine::Light& lamp(const char* name) {
        auto& entity = engine.createEntity(name, &car->entity());
        return entity.addComponent<engine::Light>();
    }

    // Each call starts from a fresh input, so controls other than the brake keep their defaults.
    void brake(float amount) {
        platform::vehicle::VehicleInput input;
        input.brake = amount;
        car->setInputOverride(input);
        frames(3);
    }

    platform::vehicle::VehicleController* car = nullptr;
};

// The 0.01 row shows that the lightest touch counts, and the final zero that the same lamp goes
// off again.
TEST_F(CarLightsTest, BrakeLightSwitchIsOnExactlyWhileBraking) {
    engine::Light& light = lamp("brake switch");
    light.entity().addComponent<game::QM_light>();
    const struct {
        float brake;
        bool on;
    } cases[] = {{0.0f, false}, {0.01f, true}, {1.0f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        brake(c.brake);
        EXPECT_EQ(light.enabled(), c.on) << "brake " << c.brake;
    }
}

TEST_F(CarLightsTest, LampStrengthFollowsItsType) {
    engine::Light& brakeLamp = lamp("brake lamp");
    brakeLamp.entity().addComponent<game::VehicleLight>().lightType =
        game::VehicleLight::LightType::BrakeLight;
    engine::Light& indicator = lamp("indicator");
    indicator.entity().addComponent<game::VehicleLight>().lightType =
        game::VehicleLight::LightType::Indicator;
    engine::Light& head = lamp("head lamp");
    // Set before the component is added, this strength must survive both brake calls below.
    head.setIntensity(3.0f);
    head.entity().addComponent<game::VehicleLight>().lightType =
        game::VehicleLight::LightType::HeadLight;

    brake(1.0f);
    EXPECT_FLOAT_EQ(brakeLamp.intensity(), 2.0f);
    EXPECT_FLOAT_EQ(brakeLamp.range(), 0.5f);
    brake(0.0f);
    EXPECT_FLOAT_EQ(brakeLamp.intensity(), 0.0f);
    EXPECT_FLOAT_EQ(indicator.intensity(), 0.5f);
    EXPECT_FLOAT_EQ(indicator.range(), 1.0f);
    EXPECT_FLOAT_EQ(head.intensity(), 3.0f);
}

// The car from setup exists but is not braking, so a light tied to it would be off; staying
// enabled proves that the component did nothing.
TEST_F(CarLightsTest, LightsWithoutACarAboveThemDoNothing) {
    auto& loose = engine.createEntity("loose");
    auto& light = loose.addComponent<engine::Light>();
    loose.addComponent<game::QM_light>();
    frames(3);
    EXPECT_TRUE(light.enabled());
}

}  // namespace
