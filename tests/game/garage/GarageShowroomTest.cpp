#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Physics.hpp"
#include "engine/store/StoreModule.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/GameScenes.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"
#include "template/assets/KV_PlayerCars.hpp"

namespace {

class GarageShowroomTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()));
        engine.addModule(std::make_unique<platform::ads::AdService>(platform::ads::AdSettings{}));
        game::registerGameScenes(engine);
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
        menu->PositiveCarIndex();
        engine::Entity* car = menu->createdCars[step % count].get();
        ASSERT_NE(car, nullptr);
        const float firstFrame = car->transform().position().y;
        seconds(1.0);
        EXPECT_NEAR(car->transform().position().y, firstFrame, 0.01f) << car->name();
    }
}

}  // namespace
