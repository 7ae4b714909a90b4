/*
 * Drives simulated cars along the fixture's flat road and checks speed, gear changes, braking,
 * lane changes, lost control and the pose of the wheel models. Each test builds a car with car(),
 * which lets it settle for 50 steps, hands it a VehicleInput through setInputOverride(), advances
 * with steps() and reads the outcome from the controller. Where a test needs speed at once,
 * launch() sets the body's velocity directly, without the engine or gearbox having worked up to
 * it. Tests that run several cases in one engine give each car its own x and deactivate it before
 * building the next.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "VehicleFixture.hpp"

namespace {

using platform::vehicle::VehicleBlueprint;
using platform::vehicle::VehicleController;
using platform::vehicle::VehicleInput;
using vehicle_test::kFixedDelta;

class DrivingTest : public vehicle_test::VehicleFixture {
protected:
    /// Drives for `seconds`, keeping the lowest the car's up axis came (1 is upright).
    float driveWatchingRoll(VehicleController& controller, float seconds) {
        // The up axis has length 1, so its y cannot exceed 1 and the first step already replaces
        // this start value if the car leans at all.
        float lowestUp = 1.0f;
        for (int i = 0; i < stepsIn(seconds); ++i) {
            steps(1);
            lowestUp = std::min(lowestUp, controller.transform().up().y);
        }
        return lowestUp;
    }
    static int stepsIn(float seconds) {
        // Rounds, because the float division can land just under a whole number and a plain cast
        // would then lose a step. At 0.02 s a step, 0.5 s gives 25.
        return static_cast<int>(std::lround(seconds / kFixedDelta));
    }
};

VehicleBlueprint carWith(float topSpeed, float torque) {
    VehicleBlueprint blueprint;
    blueprint.settings.topSpeed = topSpeed;
    blueprint.settings.maximumTorque = torque;
    return blueprint;
}

struct TopSpeedCase {
    std::string name;
    VehicleBlueprint blueprint;
    // Whether the driver holds nitrous during the run, apart from the blueprint's nitrousEnabled;
    // cases that leave it out get false.
    bool nitrous = false;
};

TEST_F(DrivingTest, AcceleratesFromRestToNearTopSpeedAndNeverBeyond) {
    VehicleBlueprint onNitrous;
    onNitrous.settings.nitrousEnabled = true;
    onNitrous.settings.turboEnabled = true;
    const TopSpeedCase cases[] = {
        {"hatchback", {}},
        {"supercar", carWith(320.0f, 450.0f)},
        {"hatchback with turbo on nitrous", onNitrous, true},
    };
    // The three cars start at x = -20, -10 and 0, within the road's 30 m on either side of the
    // centre.
    float x = -20.0f;
    for (const TopSpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleController& controller = car(c.blueprint, {x, 0.6f, 0.0f});
        x += 10.0f;
        VehicleInput floored;
        floored.throttle = 1.0f;
        floored.nitrous = c.nitrous;
        controller.setInputOverride(floored);
        // Asking the controller for the limit lets the same bounds serve every case, including the
        // hatchback, which sets no figure here.
        const float top = controller.topSpeed();
        float fastest = 0.0f;
        // At 50 steps a second this is 45 s. Even a steady 320 km/h (88.9 m/s) covers only 4000 m
        // of it, well short of the road's 12 km.
        for (int i = 0; i < 45 * 50; ++i) {
            steps(1);
            fastest = std::max(fastest, forwardKmh(controller));
        }
        // The upper bound holds for the fastest single step, the lower one only for the speed at
        // the end. With a top of 320 km/h that means never above 320.5 and at least 310.4 at the
        // finish.
        EXPECT_LE(fastest, top + 0.5f);
        EXPECT_GE(forwardKmh(controller), 0.97f * top);
        EXPECT_EQ(controller.currentGear(), 5) << "top gear at top speed";
        EXPECT_GT(controller.transform().up().y, 0.99f);
        controller.entity().setActive(false);
    }
}

TEST_F(DrivingTest, HatchbackPullsToHundredInAboutFiveSecondsThroughTheGears) {
    VehicleController& controller = car();
    VehicleInput floored;
    floored.throttle = 1.0f;
    controller.setInputOverride(floored);
    // Starts with the gear at rest and grows only on a change, so a skipped gear or a downshift
    // would show up as a different list.
    std::vector<int> gears{controller.currentGear()};
    float strongestShift = 0.0f;
    int stepsTaken = 0;
    // The cap of 1000 steps ends the loop for a car that never reaches 100 km/h; the time check
    // below then fails instead of the test hanging.
    while (forwardKmh(controller) < 100.0f && stepsTaken < 20 * 50) {
        steps(1);
        ++stepsTaken;
        strongestShift = std::max(strongestShift, controller.gearAction());
        if (controller.currentGear() != gears.back()) {
            gears.push_back(controller.currentGear());
        }
    }
    const float seconds = static_cast<float>(stepsTaken) * kFixedDelta;
    EXPECT_GT(seconds, 4.0f);
    EXPECT_LT(seconds, 6.0f);
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3})) << "one upshift at a time, none back";
    EXPECT_GT(strongestShift, 0.9f) << "the camera sees each shift";
    EXPECT_GT(controller.engineRpm(), 3000.0f);
    EXPECT_LE(controller.engineRpm(), controller.maxEngineRpm());
}

TEST_F(DrivingTest, PutBackOnTheRoadAtACrawlItDropsStraightToALowGearAndPullsAway) {
    VehicleController& controller = car();
    launch(controller, 170.0f);
    VehicleInput floored;
    floored.throttle = 1.0f;
    controller.setInputOverride(floored);
    steps(100);
    // launch() leaves the gearbox alone, so the 100 steps above let it shift up. Without top gear
    // here, the drop checked below would prove nothing.
    ASSERT_EQ(controller.currentGear(), 5);
    // As the race puts a stuck car back: 10 m/s straight down the road.
    controller.rigidBody()->setVelocity({0.0f, 0.0f, 10.0f});
    // Going from 5 to 1 one gear at a time takes four shifts, so at one shift a step the car would
    // still be in gear 2.
    steps(3);
    EXPECT_LE(controller.currentGear(), 1) << "in one shift, not five";
    steps(50);
    // The car was put back at 10 m/s, which is 36 km/h, so it must have gained more than 15 km/h.
    EXPECT_GT(forwardKmh(controller), 36.0f + 15.0f);
}

TEST_F(DrivingTest, BrakingFromHundredStopsWithinASensibleDistanceAndTheAssistShortensIt) {
    float distances[2] = {};
    const float assists[2] = {0.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("braking assist " + std::to_string(assists[i]));
        VehicleBlueprint blueprint;
        blueprint.settings.brakingAssist = assists[i];
        VehicleController& controller =
            car(blueprint, {-10.0f + 20.0f * static_cast<float>(i), 0.6f, 0.0f});
        launch(controller, 100.0f);
        VehicleInput braking;
        braking.brake = 1.0f;
        controller.setInputOverride(braking);
        const float start = controller.transform().position().z;
        float lowestUp = 1.0f;
        // Ends at a near standstill or after 500 steps; a car that never stops leaves the loop and
        // fails the speed check below.
        for (int s = 0; s < 10 * 50 && forwardKmh(controller) > 0.5f; ++s) {
            steps(1);
            lowestUp = std::min(lowestUp, controller.transform().up().y);
        }
        distances[i] = controller.transform().position().z - start;
        EXPECT_LT(forwardKmh(controller), 0.5f);
        // From 100 km/h (27.8 m/s), stopping in 20 m means about 19 m/s² on average and in 42 m
        // about 9 m/s².
        EXPECT_GT(distances[i], 20.0f);
        EXPECT_LT(distances[i], 42.0f);
        EXPECT_GT(lowestUp, 0.97f) << "no nose-dive onto the bumper";
        EXPECT_FLOAT_EQ(controller.brakeInput(), 1.0f);
        controller.entity().setActive(false);
    }
    EXPECT_LT(distances[1], distances[0] - 3.0f);
}

TEST_F(DrivingTest, LaneChangeAtHundredTwentyMovesSidewaysWithoutRollingOver) {
    for (float direction : {-1.0f, 1.0f}) {
        SCOPED_TRACE(direction < 0.0f ? "to the left" : "to the right");
        // Each car starts 12 m off centre and steers further outward. The limit of 15 m sideways
        // keeps it within 27 m, still on the road.
        VehicleController& controller = car({}, {direction * 12.0f, 0.6f, 0.0f});
        launch(controller, 120.0f);
        VehicleInput driving;
        driving.throttle = 0.5f;
        driving.steer = direction;
        controller.setInputOverride(driving);
        const float startX = controller.transform().position().x;
        float lowestUp = driveWatchingRoll(controller, 0.5f);
        driving.steer = 0.0f;
        controller.setInputOverride(driving);
        lowestUp = std::min(lowestUp, driveWatchingRoll(controller, 1.5f));
        // Multiplying by direction makes movement towards the steered side positive for both
        // cases: going left from -12 to -16 gives -4 * -1 = 4.
        const float sideways = (controller.transform().position().x - startX) * direction;
        EXPECT_GE(sideways, 3.0f);
        EXPECT_LT(sideways, 15.0f) << "a lane change, not a turn off the road";
        EXPECT_GT(lowestUp, 0.95f);
        EXPECT_GT(forwardKmh(controller), 100.0f);
        controller.entity().setActive(false);
    }
}

TEST_F(DrivingTest, WithoutControlOrEngineTheThrottleDoesNothing) {
    struct Case {
        const char* name;
        bool control;
        bool engineOn;
    };
    const Case cases[] = {{"no control", false, true}, {"engine stopped", true, false}};
    float x = -10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleController& controller = car({}, {x, 0.6f, 0.0f});
        x += 20.0f;
        controller.setCanControl(c.control);
        if (!c.engineOn) {
            controller.stopEngine();
        }
        launch(controller, 60.0f);
        VehicleInput driving;
        driving.throttle = 1.0f;
        // Full steering is asked for only in the case without control, where the car must hold its
        // x position all the same.
        driving.steer = c.control ? 0.0f : 1.0f;
        controller.setInputOverride(driving);
        const float startX = controller.transform().position().x;
        steps(100);
        EXPECT_LT(forwardKmh(controller), 60.0f) << "not driven";
        EXPECT_FALSE(controller.engineRunning() && !c.engineOn);
        if (!c.control) {
            EXPECT_GT(forwardKmh(controller), 40.0f) << "a gentle brake, not a stop";
            EXPECT_NEAR(controller.transform().position().x, startX, 0.1f) << "steering ignored";
            EXPECT_EQ(controller.throttleInput(), 0.0f);
            // The car has slowed while the pedal reads 0, so the gentle braking without control is
            // not reported as brake input.
            EXPECT_EQ(controller.brakeInput(), 0.0f);
        }
        controller.entity().setActive(false);
    }
}

TEST_F(DrivingTest, WheelModelsFollowTheirCollidersWithSteerAndCamber) {
    VehicleController& controller = car();
    controller.setFrontCamber(-3.0f);
    launch(controller, 50.0f);
    VehicleInput driving;
    driving.steer = 0.5f;
    controller.setInputOverride(driving);
    steps(10);
    for (const auto& wheel : controller.allWheels()) {
        SCOPED_TRACE(wheel.model->name());
        const engine::WheelPose pose = wheel.collider->worldPose();
        EXPECT_NEAR(glm::length(wheel.model->transform().position() - pose.position), 0.0f, 1e-4f);
    }
    // The axle tilts with camber; spin turns about the axle and steer about the vertical, so
    // neither moves the axle's height.
    auto axle = [](const platform::vehicle::VehicleWheel& wheel) {
        // The model's own x axis in world space, which is the line the wheel spins about.
        return wheel.model->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    };
    // About 0.052 for 3 degrees. The axle's x end points to +x on both sides, so leaning both tops
    // inward lowers it on the left wheel and raises it on the right.
    const float tilt = std::sin(glm::radians(3.0f));
    EXPECT_NEAR(axle(controller.frontLeftWheel()).y, -tilt, 0.005f) << "top leans in, to +x";
    EXPECT_NEAR(axle(controller.frontRightWheel()).y, tilt, 0.005f) << "top leans in, to -x";
    EXPECT_NEAR(axle(controller.rearLeftWheel()).y, 0.0f, 0.005f);
    const glm::vec3 forward = controller.transform().forward();
    // Steering right swings the axle's +x end backwards, hence the negative product with forward;
    // the rear axle stays square to the car.
    EXPECT_LT(glm::dot(axle(controller.frontLeftWheel()), forward), -0.01f) << "steered right";
    EXPECT_NEAR(glm::dot(axle(controller.rearLeftWheel()), forward), 0.0f, 0.005f);
}

}  // namespace
