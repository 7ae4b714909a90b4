/*
 * Checks the data files that ship with the game: their order, prices, level limits and agreement
 * with the values built into the code. The fixture points the resource root at the shipped folder
 * and captures the log, and its destructor fails the test if loading wrote a line. That matters
 * because a loader replaces bad data and carries on, so a damaged file could otherwise go
 * unnoticed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace {

using racing::KV_PlayerCars;
using racing::KV_VantorroProperties;
using racing::KV_Wheels;

/// Loads the shipped data files, and fails the test on any log line while doing so.
class ShippedAssetsTest : public ::testing::Test {
protected:
    ShippedAssetsTest() { engine::Resources::setRoot(RUSHLINE_SHIPPED_ASSETS); }
    ~ShippedAssetsTest() override {
        // `front()` is evaluated only when the expectation fails, that is, when there is a record
        // to show. The check runs before the capture member is destroyed.
        EXPECT_TRUE(log.records().empty()) << "first line: " << log.records().front().text;
        engine::Resources::resetRoot();
    }
    engine::LogCapture log;
};

TEST_F(ShippedAssetsTest, CarCatalogueHoldsTheThirteenModelsInProfileOrder) {
    const auto catalogue = KV_PlayerCars::load();
    // Stops the test on a difference in length, since the loop uses one index for both lists.
    ASSERT_EQ(catalogue.cars.size(), game::keys::kCarModelNames.size());
    for (std::size_t i = 0; i < catalogue.cars.size(); ++i) {
        EXPECT_EQ(catalogue.cars[i].playerCar, game::keys::kCarModelNames[i]) << "car " << i;
    }
    EXPECT_TRUE(catalogue.cars[0].unlocked);
    EXPECT_EQ(catalogue.cars[0].price, 0);
}

TEST_F(ShippedAssetsTest, CarsCostMoreAndNeedHigherLevelsAlongTheCatalogue) {
    const auto& cars = KV_PlayerCars::load().cars;
    // Starts at the second car, as the first is the free one. Prices must rise strictly, while
    // neighbouring cars may share a level.
    for (std::size_t i = 1; i < cars.size(); ++i) {
        EXPECT_GT(cars[i].price, cars[i - 1].price) << cars[i].playerCar;
        EXPECT_GE(cars[i].exp, cars[i - 1].exp) << cars[i].playerCar;
        EXPECT_FALSE(cars[i].unlocked) << cars[i].playerCar;
    }
    EXPECT_LE(cars.back().exp, 22) << "above the highest experience level";
}

TEST_F(ShippedAssetsTest, WheelCatalogueHoldsElevenWheelsWithTheFirstFree) {
    const auto catalogue = KV_Wheels::load();
    ASSERT_EQ(catalogue.wheels.size(), 11u);
    EXPECT_TRUE(catalogue.wheels[0].unlocked);
    EXPECT_EQ(catalogue.wheels[0].price, 0);
    for (const auto& wheel : catalogue.wheels) {
        EXPECT_FALSE(wheel.wheel.empty());
        EXPECT_GE(wheel.price, 0) << wheel.wheel;
    }
}

TEST_F(ShippedAssetsTest, TrafficLayerMaskNamesExactlyOneLayer) {
    const auto properties = KV_VantorroProperties::load();
    // popcount takes unsigned types only; the cast also lets bit 31, a negative int, count as one
    // layer.
    EXPECT_EQ(std::popcount(static_cast<std::uint32_t>(properties.trafficCarsLayer)), 1);
}

// A minute at about 150 km/h with 15 near misses, 50 s of it at high speed, on a one-way road.
TEST_F(ShippedAssetsTest, AMinuteOfSkilledDrivingPaysAFewHundredCoins) {
    const auto p = KV_VantorroProperties::load();
    // If the threshold were above 150 km/h, the 50 s of high speed counted below would earn
    // nothing.
    ASSERT_GE(150, p._minimumSpeedForHighSpeed);
    const double kilometres = 150.0 / 60.0;
    // One minute at 150 km/h is 2.5 km. The cast drops the fraction of the distance pay before the
    // whole-number bonuses are added.
    const int coins = static_cast<int>(kilometres * p._totalDistanceMoneyMP) +
                      15 * p._totalNearMissMoneyMP + 50 * p._totalOverspeedMoneyMP;
    EXPECT_GE(coins, 200);
    EXPECT_LE(coins, 900);
}

// The built-in values are what a bad asset falls back to, so they must be the shipped game.
TEST_F(ShippedAssetsTest, BuiltInValuesEqualTheShippedFiles) {
    // A file that failed to load would also equal the defaults; the destructor's demand for an
    // empty log rules that out.
    EXPECT_EQ(KV_PlayerCars::load(), KV_PlayerCars::defaults());
    EXPECT_EQ(KV_Wheels::load(), KV_Wheels::defaults());
    EXPECT_EQ(KV_VantorroProperties::load(), KV_VantorroProperties{});
}

}  // namespace
