/*
 * Steps a car that has a GamepadDriver and checks when the gamepad's brake reading takes over the
 * car's input override. The driver is given the address of the fixture's reading, so a test writes
 * to that reading and then steps the simulation to see the effect.
 */
#include <gtest/gtest.h>

#include "apps/rushline/GamepadDriver.hpp"
#include "platform/vehicle/VehicleFixture.hpp"

namespace {

class GamepadDriverTest : public vehicle_test::VehicleFixture {
protected:
    platform::vehicle::VehicleController& drivenCar() {
        auto& controller = car();
        controller.entity().addComponent<rushline::GamepadDriver>().setReading(&pad);
        return controller;
    }

    engine::SdlInputFeeder::GamepadReading pad;
};

TEST_F(GamepadDriverTest, TheTriggersBrakeByTheirAmountAndLetGoWhenReleased) {
    auto& controller = drivenCar();
    struct Step {
        const char* what;
        float padBrake;
        bool keyBrake;
        bool overridden;
        float brake;
    };
    // The rows share one car and run in order: the last expects no override after the two before
    // it had one.
    const Step table[] = {
        {"nothing pressed", 0.0f, false, false, 0.0f},
        {"trigger a third down", 0.3f, false, true, 0.3f},
        {"trigger and the brake key", 0.3f, true, true, 1.0f},
        {"trigger let go", 0.0f, false, false, 0.0f},
    };
    for (const Step& step : table) {
        pad.brake = step.padBrake;
        // Injected on each row, so a false also releases the key that the previous row pressed.
        input.injectKey(engine::Key::Down, step.keyBrake);
        steps(3);
        EXPECT_EQ(controller.hasInputOverride(), step.overridden) << step.what;
        EXPECT_NEAR(controller.brakeInput(), step.brake, 1e-4f) << step.what;
    }
}

TEST_F(GamepadDriverTest, AnotherDriverProgramKeepsTheWheel) {
    auto& controller = drivenCar();
    platform::vehicle::VehicleInput autopilot;
    autopilot.brake = 0.8f;
    // Set before the trigger moves, so the override already belongs to another program when the
    // gamepad reads 0.2.
    controller.setInputOverride(autopilot);
    pad.brake = 0.2f;
    steps(3);
    EXPECT_NEAR(controller.brakeInput(), 0.8f, 1e-4f);
    pad.brake = 0.0f;
    steps(3);
    EXPECT_TRUE(controller.hasInputOverride()) << "the gamepad let go of a wheel it never held";
}

}  // namespace
