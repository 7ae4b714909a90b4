/*
 * Runs the component that fills a new profile at first launch, over the small test menu, and
 * checks that it stores the starting balance, a plate text for each car and the ilkAcilis flag,
 * which makes a later run leave the profile alone.
 */
#include <gtest/gtest.h>

#include "MenuFixture.hpp"
#include "game/garage/QM_IlkAcilis.hpp"

namespace {

class FirstLaunchTest : public testing_support::MenuFixture {
protected:
    void seed() {
        engine.createEntity("Seeding").addComponent<game::QM_IlkAcilis>();
        frames(1);
    }
};

TEST_F(FirstLaunchTest, SetsTheBalanceInsteadOfAddingAndPlatesEveryCatalogueCar) {
    // Odd starting values expose adding: 99 + 3500 would give 3599, and 7 + 2 would give 9.
    profile().setInt("Currency", 99);
    profile().setInt("Token", 7);
    startMenu();
    seed();
    EXPECT_EQ(profile().getInt("Currency"), 3500);
    EXPECT_EQ(profile().getInt("Token"), 2);
    EXPECT_EQ(profile().getInt("ilkAcilis"), 1);
    for (const auto& car : racing::KV_PlayerCars::Instance().cars) {
        EXPECT_EQ(profile().getString("plate" + car.playerCar + "(Clone)"), "Zentrik")
            << car.playerCar;
    }
    // This menu has no mod shop: the nitrous is skipped with a line, the rest still seeded.
    EXPECT_TRUE(log.containsPart("no mod shop"));
}

TEST_F(FirstLaunchTest, ASeededProfileIsLeftAlone) {
    profile().setInt("ilkAcilis", 1);
    profile().setInt("Currency", 12);
    startMenu();
    seed();
    EXPECT_EQ(profile().getInt("Currency"), 12);
    // A missing key proves that nothing was written, which reading a 0 would not.
    EXPECT_FALSE(profile().hasKey("Token"));
    EXPECT_FALSE(profile().hasKey("plate0-VW-Golf(Clone)"));
}

}  // namespace
