/*
 * Checks how a traffic car answers the "ChangeLines" message: it glides into a neighbouring lane
 * that runs the same way, and stays put where there is none. A test calls start first, which
 * builds a one-car scene, fills lanes and runs a frame, and only then carIn, which reads lanes and
 * overrides the position that the frame gave the car.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TrafficFixture.hpp"

namespace traffic_test {
namespace {

using racing::TrafficMode;

/// One car on a started race, put by hand in a lane 150 m ahead of the camera.
class LaneChangeTest : public TrafficFixture {
protected:
    racing::KV_TrafficCar& carIn(int lane, bool oncoming) {
        racing::KV_TrafficCar& car = *cars().front();
        car.place(lane, {lanes[static_cast<std::size_t>(lane)], 0.0f, 150.0f}, oncoming, 15.0f);
        car.entity().setActive(true);
        return car;
    }

    void start(racing::RoadSettings road, TrafficMode mode) {
        racing::TrafficSettings one;
        one.carCount = 1;
        build(road, one);
        lanes = road.laneCenters();
        race->mode = mode;
        race->started = true;
        moveCamera(0.0f);
        frames(1);
    }

    std::vector<float> lanes;
};

TEST_F(LaneChangeTest, ChangeLinesGlidesToAnAdjacentLaneOfTheSameDirection) {
    struct Case {
        const char* name;
        TrafficMode mode;
        int lane;
        bool oncoming;
        // An inner lane on a one-way road has two valid neighbours, so either one passes.
        std::set<int> targets;
    };
    const Case cases[] = {
        {"one-way, leftmost lane", TrafficMode::OneWay, 0, false, {1}},
        {"one-way, inner lane", TrafficMode::OneWay, 1, false, {0, 2}},
        {"one-way, rightmost lane", TrafficMode::OneWay, 3, false, {2}},
        {"two-way, oncoming inner lane", TrafficMode::TwoWay, 1, true, {0}},
        {"two-way, own inner lane", TrafficMode::TwoWay, 2, false, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start({}, c.mode);
        racing::KV_TrafficCar& car = carIn(c.lane, c.oncoming);
        const float fromX = lanes[static_cast<std::size_t>(c.lane)];
        car.entity().sendMessage("ChangeLines");
        ASSERT_TRUE(car.changingLanes());
        ASSERT_EQ(c.targets.count(car.lane()), 1u) << "went for lane " << car.lane();
        const float toX = lanes[static_cast<std::size_t>(car.lane())];

        // Both distance checks need a car caught between the lanes: 0.6 s must fall inside the
        // glide, and the further 1.0 s must finish it.
        seconds(0.6);
        const float midX = car.transform().position().x;
        EXPECT_GT(std::abs(midX - fromX), 0.1f) << "the car should be under way";
        EXPECT_GT(std::abs(toX - midX), 0.1f) << "the car should glide, not jump";
        EXPECT_GT(std::abs(car.transform().forward().x), 0.01f) << "the nose turns into the glide";

        seconds(1.0);
        EXPECT_FALSE(car.changingLanes());
        EXPECT_NEAR(car.transform().position().x, toX, 1e-4f);
        EXPECT_NEAR(car.transform().forward().z, c.oncoming ? -1.0f : 1.0f, 1e-5f);
        // The next case builds entities under the same names, so this scene is removed first.
        engine.destroy(*camera);
        engine.destroy(race->entity());
        engine.destroy(pool->entity());
        engine.destroy(*engine.find("Road"));
        frames(1);
    }
}

TEST_F(LaneChangeTest, ChangeLinesIsIgnoredWithoutANeighbourLaneOfTheSameDirection) {
    // With two lanes in two-way mode, lane 0 is oncoming, so lane 1 has no neighbour of its own
    // direction.
    racing::RoadSettings twoLanes;
    twoLanes.laneCount = 2;
    start(twoLanes, TrafficMode::TwoWay);
    racing::KV_TrafficCar& car = carIn(1, false);
    car.entity().sendMessage("ChangeLines");
    EXPECT_FALSE(car.changingLanes());
    seconds(1.0);
    EXPECT_EQ(car.transform().position().x, lanes[1]);
}

}  // namespace
}  // namespace traffic_test
