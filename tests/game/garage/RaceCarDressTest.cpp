#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/Physics.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/store/StoreModule.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/profile/Profile.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"

namespace {

class RaceCarDressTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine.addModule(std::make_unique<engine::Physics>());
        store =
            &engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
                 .store();
        engine.addModule(std::make_unique<platform::ads::AdService>(platform::ads::AdSettings{}));
        game::registerGameScenes(engine);
    }

    engine::Store* store = nullptr;
};

TEST_F(RaceCarDressTest, TheRaceSpawnsTheSelectedCarWearingItsStoredModifications) {
    const std::string car = "3-MiniChooper(Clone)";
    game::Profile profile(*store);
    profile.setInt(game::keys::kSelectedPlayerCarIndex, 3);
    profile.setInt(game::keys::carKey(car, game::keys::kSpeedLevel), 5);
    profile.setInt(game::keys::carKey(car, game::keys::kSelectedSticker), 2);
    profile.setBool(game::keys::carKey(car, game::keys::kNos), true);
    profile.setString(game::keys::plateKey(car), "MINI 3");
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
    EXPECT_FLOAT_EQ(applier->controller()->topSpeed(), model.maxUpgradeSpeed);
    EXPECT_TRUE(applier->controller()->nitrousEnabled());
    EXPECT_TRUE(model.Sticker[1]->activeSelf());
    EXPECT_TRUE(model.plakaArka->activeSelf());
    EXPECT_EQ(model.plakaArka->getComponent<engine::TextMesh>()->text(), "MINI 3");
    EXPECT_TRUE(model.golgeler[0]->activeSelf());
    EXPECT_FALSE(model.golgeler[2]->activeSelf());
}

}  // namespace
