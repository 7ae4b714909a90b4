/*
 * Lets an autopilot drive a simulated car among scripted traffic and judges it by measured
 * positions, speeds and collision counts. A test first calls pilotedCar, which settles the car on
 * the road and gives it its starting speed, then adds traffic and advances the simulation in fixed
 * steps, 50 to the second. Traffic comes after the car because the settling second would otherwise
 * already move it. Tests that compare several runs build an engine of their own for each, so
 * nothing carries over between them.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "VehicleFixture.hpp"
#include "platform/vehicle/Autopilot.hpp"

namespace {

using platform::vehicle::Autopilot;
using platform::vehicle::AutopilotSettings;
using platform::vehicle::VehicleController;
using vehicle_test::buildTraffic;
using vehicle_test::kTrafficLayer;
using vehicle_test::TrafficHits;

// Lane centres as x positions from left to right, so lane 2 is x = 1.75. Their spacing has to stay
// equal to kLaneWidth.
const std::vector<float> kLanes{-5.25f, -1.75f, 1.75f, 5.25f};
constexpr float kLaneWidth = 3.5f;

// The seed is fixed by default, so the pilot's chance decisions repeat from one run of the tests
// to the next.
AutopilotSettings road(float cruise = 170.0f, float nearMissChance = 0.75f,
                       std::uint64_t seed = 7) {
    AutopilotSettings settings;
    settings.lanes = kLanes;
    // The mask has one bit per layer, so the layer number is shifted into place.
    settings.trafficLayerMask = 1u << kTrafficLayer;
    settings.cruiseSpeed = cruise;
    settings.nearMissChance = nearMissChance;
    settings.seed = seed;
    return settings;
}

/// A car in lane 2 at 100 km/h driven by an autopilot.
struct PilotedCar {
    // The three components belong to the car's entity, so these pointers must not outlive the
    // engine it was built in.
    VehicleController* controller = nullptr;
    Autopilot* pilot = nullptr;
    TrafficHits* hits = nullptr;
};

PilotedCar pilotedCar(engine::Engine& engine, const AutopilotSettings& settings) {
    auto& controller = platform::vehicle::buildVehicle(engine, {});
    controller.transform().setPosition({kLanes[2], 0.6f, 0.0f});
    auto& pilot = controller.entity().addComponent<Autopilot>();
    pilot.setSettings(settings);
    auto& hits = controller.entity().addComponent<TrafficHits>();
    // One second for the car to settle after being placed at a height of 0.6. The speed is set
    // afterwards, replacing whatever velocity it has by then; 100 km/h is about 27.8 m/s.
    for (int i = 0; i < 50; ++i) {
        engine.frame(engine::Clock::kFixedDelta);
    }
    controller.rigidBody()->setVelocity({0.0f, 0.0f, 100.0f / 3.6f});
    return {&controller, &pilot, &hits};
}

class AutopilotTest : public vehicle_test::VehicleFixture {
protected:
    float x(const PilotedCar& car) const { return car.controller->transform().position().x; }
    float z(const PilotedCar& car) const { return car.controller->transform().position().z; }
};

TEST_F(AutopilotTest, HoldsItsLaneAtCruiseSpeedOnAnEmptyRoad) {
    const PilotedCar car = pilotedCar(engine, road(150.0f));
    // Ten unmeasured seconds to climb from 100 to 150 km/h and steady itself, before the ten that
    // count.
    steps(10 * 50);
    float widest = 0.0f;
    for (int i = 0; i < 10 * 50; ++i) {
        steps(1);
        widest = std::max(widest, std::abs(x(car) - kLanes[2]));
    }
    EXPECT_LT(widest, 0.2f);
    EXPECT_NEAR(forwardKmh(*car.controller), 150.0f, 5.0f);
    EXPECT_EQ(car.pilot->targetLane(), 2);
}

TEST_F(AutopilotTest, ChangesLaneToPassASlowCarAndComesOutAhead) {
    const PilotedCar car = pilotedCar(engine, road());
    engine::Entity& slow = buildTraffic(engine, kLanes[2], 80.0f, 60.0f);
    float widest = 0.0f;
    for (int i = 0; i < 15 * 50; ++i) {
        steps(1);
        widest = std::max(widest, std::abs(x(car) - kLanes[2]));
    }
    EXPECT_EQ(car.hits->count, 0);
    // 0.6 of a lane is 2.1 m, beyond the lane's edge at 1.75 m, so swaying inside the lane is not
    // enough.
    EXPECT_GT(widest, 0.6f * kLaneWidth) << "it left the slow car's lane";
    // At 60 km/h the slow car covers 250 m in 15 s, from 80 to about 330, so the pilot must be
    // past 380 or so.
    EXPECT_GT(z(car), slow.transform().position().z + 50.0f);
    EXPECT_GT(forwardKmh(*car.controller), 150.0f) << "passed, not followed";
}

TEST_F(AutopilotTest, OnATwoWayRoadItKeepsOutOfTheWayOfOncomingTraffic) {
    const PilotedCar car = pilotedCar(engine, road());
    // Slow cars ahead in its own lane and to its right; oncoming cars on the left half, the
    // nearer one far enough away that its lane looks emptiest by distance alone.
    buildTraffic(engine, kLanes[2], 90.0f, 60.0f);
    buildTraffic(engine, kLanes[3], 150.0f, 60.0f);
    std::vector<engine::Entity*> oncoming{&buildTraffic(engine, kLanes[1], 330.0f, -120.0f),
                                          &buildTraffic(engine, kLanes[0], 450.0f, -120.0f)};
    // In 12 s at 120 km/h the oncoming cars travel 400 m, from 330 to about -70 and from 450 to
    // about 50, which is long enough to meet both.
    steps(12 * 50);
    EXPECT_EQ(car.hits->count, 0);
    for (const engine::Entity* other : oncoming) {
        EXPECT_GT(z(car), other->transform().position().z) << "met and passed " << other->name();
    }
}

TEST_F(AutopilotTest, PassesCloseBesideTrafficWhenItTakesTheNearMiss) {
    struct Case {
        const char* name;
        float chance;
        // Bounds on the sideways distance between the two centres while alongside. For the car
        // that never takes the near miss they come to 3.15 and 3.85 m, one lane width give or take
        // a tenth.
        float closest;
        float farthest;
    };
    // A near miss needs the other car's side within the 2 m side ray from the centre of mass:
    // centres under 2.9 m apart, and over 1.9 m so the cars do not touch.
    const Case cases[] = {{"always takes it", 1.0f, 1.9f, 2.9f},
                          {"never takes it", 0.0f, 0.9f * kLaneWidth, 1.1f * kLaneWidth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case, so the cars of the first are not on the road in the second.
        engine::Engine run(3);
        run.addModule(std::make_unique<engine::Input>());
        run.addModule(std::make_unique<engine::Physics>());
        vehicle_test::buildRoad(run);
        const PilotedCar car = pilotedCar(run, road(170.0f, c.chance));
        engine::Entity& neighbour = buildTraffic(run, kLanes[1], 120.0f, 70.0f);
        // Stays negative if the cars never draw level, which then fails the lower bound.
        float alongside = -1.0f;
        for (int i = 0; i < 12 * 50; ++i) {
            run.frame(engine::Clock::kFixedDelta);
            const glm::vec3 apart =
                neighbour.transform().position() - car.controller->transform().position();
            // Passing at 170 against 70 km/h gains about 0.56 m per step, less than the 1 m this
            // window spans, so a step lands inside it. The last such step is the one kept.
            if (std::abs(apart.z) < 0.5f) {
                alongside = std::abs(apart.x);
            }
        }
        EXPECT_EQ(car.hits->count, 0);
        EXPECT_GT(alongside, c.closest);
        EXPECT_LT(alongside, c.farthest);
    }
}

TEST_F(AutopilotTest, WalledInBySlowerTrafficItFollowsRatherThanBrakingToAHalt) {
    const PilotedCar car = pilotedCar(engine, road());
    // Closer than the gap it keeps, so it must first drop back.
    for (const float lane : kLanes) {
        buildTraffic(engine, lane, z(car) + 15.0f, 50.0f);
    }
    // Starts above any speed the car reaches, so the first sample replaces it.
    float slowest = 1000.0f;
    for (int i = 0; i < 10 * 50; ++i) {
        steps(1);
        slowest = std::min(slowest, forwardKmh(*car.controller));
    }
    EXPECT_EQ(car.hits->count, 0);
    EXPECT_GT(slowest, 30.0f) << "it keeps up with the 50 km/h wall ahead";
}

TEST_F(AutopilotTest, MovedSidewaysOntoTheRoadItDrivesOnFromTheLaneItLandsIn) {
    const PilotedCar car = pilotedCar(engine, road());
    steps(50);
    ASSERT_EQ(car.pilot->targetLane(), 2);
    auto* body = car.controller->rigidBody();
    const glm::vec3 at = car.controller->transform().position();
    // Moves the car 7 m sideways, from lane 2 to lane 0. Had the pilot kept its old target, it
    // would steer back across the road and fail both checks below.
    body->movePosition({kLanes[0], at.y, at.z + 10.0f});
    steps(3 * 50);
    EXPECT_EQ(car.pilot->targetLane(), 0);
    EXPECT_NEAR(x(car), kLanes[0], 0.3f);
}

TEST_F(AutopilotTest, AMinimumSpeedAboveItsCruiseIsHeldAllTheSame) {
    AutopilotSettings settings = road(120.0f);
    settings.minimumSpeed = 150.0f;
    const PilotedCar car = pilotedCar(engine, settings);
    // Fifteen seconds to gain speed. The check afterwards is strict, so the car has to stay above
    // 150 and not merely reach it.
    steps(15 * 50);
    float slowest = 1000.0f;
    for (int i = 0; i < 5 * 50; ++i) {
        steps(1);
        slowest = std::min(slowest, forwardKmh(*car.controller));
    }
    EXPECT_GT(slowest, 150.0f);
}

TEST_F(AutopilotTest, ChainingNearMissesItCrossesOverToTrafficTwoLanesAway) {
    AutopilotSettings settings = road(170.0f);
    settings.chainNearMisses = true;
    const PilotedCar car = pilotedCar(engine, settings);
    // Passing from its own lane would leave 7 m between the centres, so the upper bound of 2.9 m
    // proves that it crossed over.
    engine::Entity& far = buildTraffic(engine, kLanes[0], 140.0f, 70.0f);
    float alongside = -1.0f;
    for (int i = 0; i < 12 * 50; ++i) {
        steps(1);
        const glm::vec3 apart = far.transform().position() - car.controller->transform().position();
        if (std::abs(apart.z) < 0.5f) {
            alongside = std::abs(apart.x);
        }
    }
    EXPECT_EQ(car.hits->count, 0);
    // Close enough for the 2 m side ray, not touching.
    EXPECT_GT(alongside, 1.9f);
    EXPECT_LT(alongside, 2.9f);
}

TEST_F(AutopilotTest, ToldToCrashItSteersIntoTheNextTrafficCar) {
    const PilotedCar car = pilotedCar(engine, road());
    buildTraffic(engine, kLanes[0], 90.0f, 40.0f);
    car.pilot->crash();
    // Ends at the first hit, or after 10 s without one.
    for (int i = 0; i < 10 * 50 && car.hits->count == 0; ++i) {
        steps(1);
    }
    EXPECT_GT(car.hits->count, 0);
}

TEST_F(AutopilotTest, ToldToStopItBrakesToAHaltInItsLane) {
    const PilotedCar car = pilotedCar(engine, road());
    steps(5 * 50);
    // Makes sure there is real speed to lose; a car that never got going would pass the halt check
    // for nothing.
    ASSERT_GT(forwardKmh(*car.controller), 120.0f);
    car.pilot->stop();
    steps(6 * 50);
    EXPECT_LT(std::abs(forwardKmh(*car.controller)), 1.0f);
    EXPECT_NEAR(x(car), kLanes[2], 0.3f);
    // Disabling the pilot has to give up the input override it drives through.
    car.pilot->setEnabled(false);
    EXPECT_FALSE(car.controller->hasInputOverride()) << "the keys drive again";
}

/// Where the car is after 30 s among the same traffic, driven by an autopilot with `seed`.
glm::vec3 runAmongTraffic(std::uint64_t seed) {
    engine::Engine run(1);
    run.addModule(std::make_unique<engine::Input>());
    run.addModule(std::make_unique<engine::Physics>());
    vehicle_test::buildRoad(run);
    const PilotedCar car = pilotedCar(run, road(180.0f, 0.5f, seed));
    // Each row is a lane's x, a starting z and a speed in km/h. The x values repeat kLanes and
    // have to change with it.
    const float traffic[][3] = {{1.75f, 80.0f, 60.0f},   {-1.75f, 150.0f, 70.0f},
                                {5.25f, 200.0f, 80.0f},  {1.75f, 260.0f, 60.0f},
                                {-1.75f, 330.0f, 60.0f}, {-5.25f, 400.0f, 90.0f},
                                {1.75f, 520.0f, 50.0f},  {5.25f, 600.0f, 65.0f}};
    for (const auto& t : traffic) {
        buildTraffic(run, t[0], t[1], t[2]);
    }
    for (int i = 0; i < 30 * 50; ++i) {
        run.frame(engine::Clock::kFixedDelta);
    }
    // Checked inside the run, so each caller gets the collision test whatever it does with the
    // position.
    EXPECT_EQ(car.hits->count, 0) << "seed " << seed;
    return car.controller->transform().position();
}

TEST_F(AutopilotTest, TheSameSeedDrivesTheSameRun) {
    const glm::vec3 first = runAmongTraffic(11);
    const glm::vec3 second = runAmongTraffic(11);
    // Compared exactly, with no tolerance, so anything that varies between runs beside the seed
    // shows up.
    EXPECT_EQ(first, second);
    // 1000 m in 30 s is an average of 120 km/h, which rules out two runs that agree because the
    // car hardly moved.
    EXPECT_GT(first.z, 1000.0f);
    // The position is not needed; the call is made for the collision check inside it, with other
    // chance decisions.
    runAmongTraffic(12);
}

}  // namespace
