/*
 * Stores a car choice and modifications in the profile, loads a race scene and checks that the car
 * spawned there wears them. The profile must be filled before the scene loads, because the car is
 * spawned and dressed during the load and the first frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextMesh.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "support/GameScenesFixture.hpp"

namespace {

using RaceCarDressTest = testing_support::GameScenesFixture;

TEST_F(RaceCarDressTest, TheRaceSpawnsTheSelectedCarWearingItsStoredModifications) {
    // Modification keys use the spawned entity's name, including "(Clone)", so it must match index
    // 3 of the catalogue.
    const std::string car = "3-MiniChooper(Clone)";
    game::Profile stored = profile();
    stored.setInt(game::keys::kSelectedPlayerCarIndex, 3);
    stored.setInt(game::keys::carKey(car, game::keys::kSpeedLevel), 5);
    stored.setInt(game::keys::carKey(car, game::keys::kSelectedSticker), 2);
    stored.setBool(game::keys::carKey(car, game::keys::kNos), true);
    stored.setString(game::keys::plateKey(car), "MINI 3");
    engine.loadFirstScene(4);
    frames(2);

    auto* handler = engine.findObjectOfType<game::KV_GamePlayHandler>();
    ASSERT_NE(handler, nullptr);
    engine::Entity* spawned = handler->player.get();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), car);
    auto* applier = spawned->getComponent<game::KV_ModApplier>();
    ASSERT_NE(applier, nullptr);
    const game::CarModel& model = *applier->carModel();
    // Level 5 is the top speed level, so the car must reach the model's upgraded maximum exactly.
    EXPECT_FLOAT_EQ(applier->controller()->topSpeed(), model.maxUpgradeSpeed);
    EXPECT_TRUE(applier->controller()->nitrousEnabled());
    // Sticker 2 in the profile is index 1 in the model's array, since stored numbers count from 1.
    EXPECT_TRUE(model.Sticker[1]->activeSelf());
    EXPECT_TRUE(model.plakaArka->activeSelf());
    EXPECT_EQ(model.plakaArka->getComponent<engine::TextMesh>()->text(), "MINI 3");
    EXPECT_TRUE(model.golgeler[0]->activeSelf());
    EXPECT_FALSE(model.golgeler[2]->activeSelf());
}

}  // namespace
