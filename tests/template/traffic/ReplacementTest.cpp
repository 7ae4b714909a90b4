/*
 * Checks where the traffic pool puts its cars, which way they face and how they drive, against a
 * race and a camera that the tests set by hand. The usual path is to push a car out of the range
 * kept around the camera, run one frame and read back its position, facing and active state. Cars
 * stand still until the race starts, which only the last test does, so elsewhere a position read
 * after a frame is the placement itself.
 */
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "TrafficFixture.hpp"

namespace traffic_test {
namespace {

using racing::KV_TrafficPooling;
using racing::TrafficMode;

// Valid only for tests that build the default road; the others take lane centres from their own
// settings.
const std::vector<float> kFourLanes = racing::RoadSettings{}.laneCenters();

/// Whether `car` sits where a re-placement puts a car: on a lane, a whole number of metres from
/// 100 to 299 ahead of the camera.
[[nodiscard]] bool placedAhead(const racing::KV_TrafficCar& car, float cameraZ,
                               const std::vector<float>& lanes) {
    const glm::vec3 p = car.transform().position();
    const float ahead = p.z - cameraZ;
    bool onLane = false;
    for (const float x : lanes) {
        onLane = onLane || std::abs(p.x - x) < 1e-4f;
    }
    // The whole-metre test allows for float rounding, while the limits of 100 and 299 are applied
    // without tolerance.
    return onLane && ahead >= 100.0f && ahead <= 299.0f &&
           std::abs(ahead - std::round(ahead)) < 1e-3f;
}

TEST_F(TrafficFixture, FirstFrameWithACameraPlacesEveryCarAhead) {
    build();
    moveCamera(0.0f);
    frames(1);
    ASSERT_EQ(cars().size(), 14u);
    // A car that overlaps another is placed but left inactive, so the test asks for a position
    // from all 14 cars and for activity from at least one.
    int active = 0;
    for (const auto* car : cars()) {
        EXPECT_TRUE(placedAhead(*car, cameraZ(), kFourLanes)) << car->entity().name();
        active += car->entity().activeSelf() ? 1 : 0;
    }
    EXPECT_GT(active, 0);
}

TEST_F(TrafficFixture, ReplacesExactlyBeyondFifteenBehindAndThreeTwentyFiveAhead) {
    struct Case {
        const char* name;
        float cameraZ;
        float offset;
        bool replaced;
    };
    // The offsets straddle each limit by a centimetre, because a car exactly on the limit must
    // stay. The cases at 2 km show that the distance is measured from the camera and not from the
    // origin. The last case shows that a car nearer than the 100 m placement minimum is still left
    // alone.
    const Case cases[] = {
        {"15.01 m behind", 0.0f, -15.01f, true},
        {"15 m behind", 0.0f, -15.0f, false},
        {"325.01 m ahead", 0.0f, 325.01f, true},
        {"325 m ahead", 0.0f, 325.0f, false},
        {"15.01 m behind at 2 km", 2000.0f, -15.01f, true},
        {"15 m behind at 2 km", 2000.0f, -15.0f, false},
        {"just ahead of the camera", 0.0f, 1.0f, false},
    };
    build();
    for (const Case& c : cases) {
        moveCamera(c.cameraZ);
        // This frame lets the pool settle around the new camera position, since a jump from 0 to
        // 2000 leaves the earlier cars far behind. Only after it is the car put at the tested
        // offset, so the next frame judges that offset alone.
        frames(1);
        racing::KV_TrafficCar& car = *cars().front();
        // Off every lane, so a re-placement shows as a move onto one.
        car.transform().setPosition({100.0f, 0.0f, c.cameraZ + c.offset});
        frames(1);
        EXPECT_EQ(placedAhead(car, c.cameraZ, kFourLanes), c.replaced) << c.name;
        if (c.replaced) {
            EXPECT_NE(car.transform().position().x, 100.0f) << c.name;
        } else {
            EXPECT_EQ(car.transform().position().z, c.cameraZ + c.offset) << c.name;
        }
    }
}

TEST_F(TrafficFixture, ReplacedCarsGetWholeDistancesAndEveryLaneAlike) {
    // With a single car no overlap can occur, so every draw has to leave it active.
    racing::TrafficSettings one;
    one.carCount = 1;
    build({}, one);
    moveCamera(0.25f);  // a camera off the whole metres, so whole distances do not come for free
    frames(1);
    racing::KV_TrafficCar& car = *cars().front();
    constexpr int kDraws = 4000;
    std::map<int, int> perLane;
    // Both start outside the range on the wrong side, so the first draw replaces them.
    int nearest = 1000;
    int farthest = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        // 20 m behind is past the 15 m limit, so each frame makes exactly one new draw.
        car.transform().setPosition({0.0f, 0.0f, cameraZ() - 20.0f});
        frames(1);
        const float ahead = car.transform().position().z - cameraZ();
        ASSERT_FLOAT_EQ(ahead, std::round(ahead)) << "draw " << draw;
        ASSERT_GE(ahead, 100.0f) << "draw " << draw;
        ASSERT_LE(ahead, 299.0f) << "draw " << draw;
        ASSERT_TRUE(car.entity().activeSelf()) << "a lone car overlaps nothing, draw " << draw;
        nearest = std::min(nearest, static_cast<int>(ahead));
        farthest = std::max(farthest, static_cast<int>(ahead));
        ++perLane[laneOf(car, kFourLanes)];
    }
    // There are 200 possible distances, so with even odds 4000 draws hit each about 20 times, and
    // missing either end by chance is next to impossible.
    EXPECT_EQ(nearest, 100);
    EXPECT_EQ(farthest, 299);
    // laneOf gives -1 for a car on no lane. count is used because it does not add the key it looks
    // up.
    ASSERT_EQ(perLane.count(-1), 0u) << "a car landed off the lanes";
    for (int lane = 0; lane < 4; ++lane) {
        // 1000 expected per lane; five standard deviations is about 137.
        EXPECT_NEAR(perLane[lane], kDraws / 4, 140) << "lane " << lane;
    }
}

TEST_F(TrafficFixture, FacingFollowsModeLaneSideAndRoadDirection) {
    struct Case {
        TrafficMode mode;
        bool oneWay;
        bool leftOncoming;  // cars in the two leftmost of the five lanes face the player
    };
    // OneWay and TwoWay settle the directions themselves, whatever the road flag says, while
    // TimeAttack and Bomb follow the flag. Each mode is therefore listed with both flag values.
    const Case cases[] = {
        {TrafficMode::OneWay, true, false},     {TrafficMode::OneWay, false, false},
        {TrafficMode::TwoWay, true, true},      {TrafficMode::TwoWay, false, true},
        {TrafficMode::TimeAttack, true, false}, {TrafficMode::TimeAttack, false, true},
        {TrafficMode::Bomb, true, false},       {TrafficMode::Bomb, false, true},
    };
    // Five lanes put one exactly on x = 0; it carries the player's direction, so two lanes come
    // towards the player and three go its way.
    racing::RoadSettings fiveLanes;
    fiveLanes.laneCount = 5;
    build(fiveLanes);
    const std::vector<float> lanes = fiveLanes.laneCenters();
    moveCamera(0.0f);
    for (const Case& c : cases) {
        // Mode and flag change on a live pool, so cars placed under the previous case still face
        // the old way until they are placed again. Each round therefore moves all of them behind
        // the camera before its frame.
        race->mode = c.mode;
        race->oneWay = c.oneWay;
        const std::string name = "mode " + std::to_string(static_cast<int>(c.mode)) +
                                 (c.oneWay ? ", one-way road" : ", two-way road");
        std::map<int, int> seen;
        // 40 rounds of 14 cars make 560 draws over five lanes, enough for each lane to turn up.
        for (int round = 0; round < 40; ++round) {
            for (auto* car : cars()) {
                car->transform().setPosition({0.0f, 0.0f, cameraZ() - 100.0f});
            }
            frames(1);
            for (const auto* car : cars()) {
                const int lane = laneOf(*car, lanes);
                ASSERT_NE(lane, -1) << name;
                ++seen[lane];
                // Lanes count from the left, so 0 and 1 lie left of the centre and lane 2 is the
                // one at x = 0.
                const bool expectOncoming = c.leftOncoming && lane < 2;
                const float facing = car->transform().forward().z;
                EXPECT_NEAR(facing, expectOncoming ? -1.0f : 1.0f, 1e-4f)
                    << name << ", lane x " << lanes[static_cast<std::size_t>(lane)];
                EXPECT_EQ(car->oncoming(), expectOncoming) << name;
            }
        }
        EXPECT_EQ(seen.size(), lanes.size()) << name << ": every lane should have been drawn";
    }
}

TEST_F(TrafficFixture, TwoWayRoadsSplitTheirLanesEvenlyBetweenTheDirections) {
    struct Case {
        int lanes;
        std::vector<bool> oncoming;  // per lane, left to right
    };
    // The oncoming side gets the lane count halved and rounded down, so an odd lane goes to the
    // player's direction: 5 lanes give 2 oncoming and 3 own, and a single lane is the player's.
    const Case cases[] = {
        {1, {false}},
        {2, {true, false}},
        {3, {true, false, false}},
        {4, {true, true, false, false}},
        {5, {true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        racing::RoadSettings road;
        road.laneCount = c.lanes;
        build(road);
        race->mode = TrafficMode::TwoWay;
        const std::vector<float> lanes = road.laneCenters();
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            EXPECT_EQ(pool->facesOncoming(lanes[lane]), c.oncoming[lane])
                << c.lanes << " lanes, lane " << lane;
        }
        // Each case builds these four names again, so the old entities must go first. The next
        // build points race, camera and pool at the new ones.
        for (const char* name : {"Race", "Camera", "Road", "Traffic"}) {
            engine.destroy(*engine.find(name));
        }
        frames(1);
    }
}

TEST_F(TrafficFixture, TheMixDecidesHowManyVansPickupsAndTrucksThePoolHolds) {
    struct Case {
        racing::TrafficMix mix;
        const char* name;
        int trucks;  // box trucks, 8 m long, among 14 cars
        int cars;    // saloons and hatchbacks, under 4.6 m
    };
    const Case cases[] = {
        {racing::TrafficMix::Mixed, "mixed", 2, 8},
        {racing::TrafficMix::Town, "town", 0, 12},
        {racing::TrafficMix::Freight, "freight", 4, 4},
    };
    for (const Case& c : cases) {
        racing::TrafficSettings traffic;
        traffic.mix = c.mix;
        build({}, traffic);
        int trucks = 0;
        int cars = 0;
        // No frame has run yet, so the pool must hold its cars as soon as it is built.
        for (const auto* car : pool->cars()) {
            const float length = car->footprint().y;
            // The thresholds fall between the body lengths: an 8 m truck is over 7.0 and a car
            // under 4.6 m is below 4.7. Whatever lies between counts as neither, which in the
            // mixed case is 14 - 2 - 8 = 4 vehicles.
            trucks += length > 7.0f ? 1 : 0;
            cars += length < 4.7f ? 1 : 0;
        }
        EXPECT_EQ(trucks, c.trucks) << c.name;
        EXPECT_EQ(cars, c.cars) << c.name;
        for (const char* name : {"Race", "Camera", "Road", "Traffic"}) {
            engine.destroy(*engine.find(name));
        }
        frames(1);
    }
}

TEST_F(TrafficFixture, AReplacedCarOverlappingAnotherIsMadeInactive) {
    // One lane and a crowd of cars in 200 m make overlaps certain.
    racing::RoadSettings oneLane;
    oneLane.laneCount = 1;
    racing::TrafficSettings crowd;
    crowd.carCount = 40;
    build(oneLane, crowd);
    moveCamera(0.0f);
    frames(1);
    // Two boxes overlap when their centres are closer than half the summed sizes on both axes;
    // footprint x is the width and y the length along z. In one lane, a 4 m and an 8 m vehicle
    // overlap below 6 m, and merely touching does not count.
    const auto overlap = [](const racing::KV_TrafficCar& a, const racing::KV_TrafficCar& b) {
        const glm::vec3 d = b.transform().position() - a.transform().position();
        const glm::vec2 reach = 0.5f * (a.footprint() + b.footprint());
        return std::abs(d.x) < reach.x && std::abs(d.z) < reach.y;
    };
    int inactive = 0;
    for (const auto* car : cars()) {
        bool overlapsActive = false;
        for (const auto* other : cars()) {
            // An inactive car blocks nobody, so only active ones count. That makes the check work
            // both ways: active cars must be clear of each other, and a parked car needs an active
            // one as its reason.
            if (other == car || !other->entity().activeSelf()) {
                continue;
            }
            overlapsActive = overlapsActive || overlap(*car, *other);
        }
        if (car->entity().activeSelf()) {
            EXPECT_FALSE(overlapsActive) << car->entity().name() << " overlaps an active car";
        } else {
            ++inactive;
            EXPECT_TRUE(overlapsActive) << car->entity().name() << " was parked for nothing";
        }
    }
    EXPECT_GT(inactive, 0) << "the crowd should have produced overlaps";
}

TEST_F(TrafficFixture, CarsStandStillUntilTheRaceStartsThenDriveTheirWay) {
    build();
    // Facing is chosen when a car is placed, so the mode has to be set before the first frame.
    race->mode = TrafficMode::TwoWay;
    moveCamera(0.0f);
    frames(1);
    std::map<const racing::KV_TrafficCar*, glm::vec3> before;
    for (const auto* car : cars()) {
        before[car] = car->transform().position();
    }
    seconds(3.0);
    for (const auto* car : cars()) {
        EXPECT_EQ(car->transform().position(), before[car]) << car->entity().name();
    }
    race->started = true;
    seconds(1.0);
    for (const auto* car : cars()) {
        // Parked cars must not move even in a started race.
        if (!car->entity().activeSelf()) {
            EXPECT_EQ(car->transform().position(), before[car]) << car->entity().name();
            continue;
        }
        // Exactly one second has been driven, so metres moved read as metres per second. A tenth
        // either way gives 12.6 to 15.4 in a slow lane and 22.5 to 27.5 in a fast one, which the
        // limits of 10, 16 and 22 keep apart.
        const float moved = car->transform().position().z - before[car].z;
        const float x = before[car].x;
        // The exact match on x also means that no car may begin a lane change during this second.
        EXPECT_EQ(car->transform().position().x, x) << car->entity().name();
        if (x <= 0.0f) {
            EXPECT_LT(moved, -10.0f) << car->entity().name() << " should come towards the player";
        } else {
            EXPECT_GT(moved, 10.0f) << car->entity().name() << " should drive away";
        }
        // Each direction's lane next to the centre line is its fast lane, the outer one its
        // slow lane (25 and 14 m/s, give or take a tenth).
        const bool fastLane = std::abs(x) < 2.0f;
        if (fastLane) {
            EXPECT_GT(std::abs(moved), 22.0f) << car->entity().name() << " in a fast lane";
        } else {
            EXPECT_LT(std::abs(moved), 16.0f) << car->entity().name() << " in a slow lane";
        }
    }
}

}  // namespace
}  // namespace traffic_test
