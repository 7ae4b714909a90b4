#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "game/boot/InitController.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/boot/objeSil.hpp"
#include "game/scenes/GameScenes.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"

namespace {

using platform::ads::FullScreenKind;

class BootFlowTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        ads = &engine.addModule(
            std::make_unique<platform::ads::AdService>(platform::ads::AdSettings{}));
        game::registerGameScenes(engine);
    }

    platform::ads::AdService* ads = nullptr;
};

TEST_F(BootFlowTest, MenuLoadsThreeSecondsAfterBootAndReplacesIt) {
    engine.loadFirstScene(game::kBootScene);
    seconds(2.95);
    EXPECT_EQ(engine.activeSceneIndex(), game::kBootScene);
    seconds(0.1);
    EXPECT_EQ(engine.activeSceneIndex(), game::kMainMenuScene);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(engine.find("Boot"), nullptr);
}

TEST_F(BootFlowTest, BootAsksForAnInterstitialWhenItShows) {
    engine.loadFirstScene(game::kBootScene);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::Interstitial);
}

TEST_F(BootFlowTest, InterstitialOnShowAsksEachTimeItsObjectBecomesActive) {
    auto& holder = engine.createEntity("holder");
    holder.addComponent<game::InitController>();
    seconds(ads->settings().fullScreenSeconds + ads->settings().reloadSeconds + 0.5);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::None);
    holder.setActive(false);
    holder.setActive(true);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::Interstitial);
}

TEST_F(BootFlowTest, BackKeyQuitsOnlyWhenItGoesDown) {
    auto& input = engine.addModule(std::make_unique<engine::Input>());
    engine.createEntity("quitter").addComponent<game::QuitOnEscapeOrBack>();
    input.injectKey(engine::Key::Space, true);
    frames(2);
    EXPECT_FALSE(engine.quitRequested());
    input.injectKey(engine::Key::Escape, true);
    frames(1);
    EXPECT_TRUE(engine.quitRequested());
}

struct HiderCase {
    const char* name;
    bool mainmenuSorgu;
    int scene;
    bool staysActive;
};

class ObjectHiderTest : public BootFlowTest, public ::testing::WithParamInterface<HiderCase> {};

TEST_P(ObjectHiderTest, HidesItselfUnlessAskedToStayInTheMainMenu) {
    const HiderCase& c = GetParam();
    engine.loadFirstScene(c.scene);
    engine::Entity* object = nullptr;
    {
        // As in a scene, the field is set before the component wakes.
        engine::Engine::ConstructionScope scope(engine);
        object = &engine.createEntity("hidden");
        object->addComponent<game::objeSil>().mainmenuSorgu = c.mainmenuSorgu;
    }
    EXPECT_EQ(object->activeSelf(), c.staysActive) << c.name;
    EXPECT_EQ(engine.clock().targetFrameRate(), game::objeSil::kTargetFrameRate) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectHiderTest,
                         ::testing::Values(HiderCase{"menu, kept for the menu", true, 1, true},
                                           HiderCase{"menu, not kept", false, 1, false},
                                           HiderCase{"boot, kept for the menu", true, 0, false},
                                           HiderCase{"race, kept for the menu", true, 5, false}));

}  // namespace
