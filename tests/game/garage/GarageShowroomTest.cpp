/*
 * Browses the menu scene through the whole catalogue and checks that no car sinks or rises during
 * the second after it is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/garage/KV_MainMenuHandler.hpp"
#include "support/GameScenesFixture.hpp"
#include "template/assets/KV_PlayerCars.hpp"

namespace {

class GarageShowroomTest : public testing_support::GameScenesFixture {
protected:
    void SetUp() override {
        GameScenesFixture::SetUp();
        engine.loadFirstScene(1);
        frames(2);
    }
};

TEST_F(GarageShowroomTest, EveryCarShownStandsOnItsWheelsFromItsFirstFrame) {
    auto* menu = game::KV_MainMenuHandler::Instance(engine);
    ASSERT_NE(menu, nullptr);
    const auto count = racing::KV_PlayerCars::Instance().cars.size();
    ASSERT_GT(count, 1u);
    // Browsing all the way round shows every car, the first one again last.
    for (std::size_t step = 1; step <= count; ++step) {
        // Browsing starts from car 0, so the remainder names the car now displayed: with four
        // cars, steps 1 to 4 show cars 1, 2, 3 and 0.
        menu->PositiveCarIndex();
        engine::Entity* car = menu->createdCars[step % count].get();
        ASSERT_NE(car, nullptr);
        const float firstFrame = car->transform().position().y;
        seconds(1.0);
        EXPECT_NEAR(car->transform().position().y, firstFrame, 0.01f) << car->name();
    }
}

}  // namespace
