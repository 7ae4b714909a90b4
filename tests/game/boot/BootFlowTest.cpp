/*
 * Follows the start of the game by loading the boot scene and letting time pass: the loading bar
 * fills, an advert is asked for and the main menu takes over. Setup adds the advert service and
 * registers the game's scenes, which must happen before a test loads one. Times are checked
 * shortly before and after each event, and adverts through the service's state or the log. Later
 * tests cover the quit key and an object that hides itself by scene.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/Image.hpp"
#include "game/boot/ImageFillControllernew.hpp"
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

// The two readings, at 2.95 s and 3.05 s, close in on the three second mark from both sides.
TEST_F(BootFlowTest, MenuLoadsThreeSecondsAfterBootAndReplacesIt) {
    engine.loadFirstScene(game::kBootScene);
    seconds(2.95);
    EXPECT_EQ(engine.activeSceneIndex(), game::kBootScene);
    seconds(0.1);
    EXPECT_EQ(engine.activeSceneIndex(), game::kMainMenuScene);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(engine.find("Boot"), nullptr);
}

TEST_F(BootFlowTest, LoadingBarFillsOverTwoSecondsThenAsksForTheAppOpenAdvert) {
    engine.loadFirstScene(game::kBootScene);
    ads->closeFullScreen();  // the boot interstitial
    auto* bar = game::ImageFillControllernew::instance();
    ASSERT_NE(bar, nullptr);
    engine::Image* fill = bar->fillImage.get();
    ASSERT_NE(fill, nullptr);
    seconds(1.0);
    // One of two seconds has passed, hence a half; the tolerance leaves room for a frame more or
    // less.
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
    EXPECT_FALSE(log.contains("SHOW OPEN"));
    seconds(1.05);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_EQ(log.count("SHOW OPEN"), 1);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::AppOpen);
    EXPECT_FALSE(bar->entity().activeSelf());
    EXPECT_EQ(engine.activeSceneIndex(), game::kBootScene);  // about a second before the menu
}

// The bar needs 5 s but the boot scene lasts 3 s, so the bar has to live through the scene change
// to finish.
TEST_F(BootFlowTest, SlowBarOutlivesTheBootSceneAndASecondBarDestroysItself) {
    engine.loadFirstScene(game::kBootScene);
    auto* bar = game::ImageFillControllernew::instance();
    ASSERT_NE(bar, nullptr);
    bar->fillingTime = 5.0f;
    seconds(3.1);
    EXPECT_EQ(engine.activeSceneIndex(), game::kMainMenuScene);
    EXPECT_EQ(game::ImageFillControllernew::instance(), bar);
    EXPECT_TRUE(bar->entity().activeSelf());

    engine.loadScene(game::kBootScene);  // a later scene brings another bar
    frames(2);
    EXPECT_EQ(game::ImageFillControllernew::instance(), bar);
    int bars = 0;
    // The instance alone would not reveal a second bar left in the scene, so the entities are
    // counted by name.
    for (engine::Entity* e : engine.entities()) {
        bars += e->name() == "LoadingBar" ? 1 : 0;
    }
    EXPECT_EQ(bars, 1);
    // 3.1 s and 2.0 s take the first bar past its 5 s; one advert in the log shows that the second
    // bar asked for none.
    seconds(2.0);
    EXPECT_EQ(log.count("SHOW OPEN"), 1);
}

// The checks at about 1.9 s and 2.1 s lie on either side of the two seconds the bar takes.
TEST_F(BootFlowTest, NothingCoversTheBootScreenUntilTheAppOpenAdvertAtTheBarsEnd) {
    engine.loadFirstScene(game::kBootScene);
    frames(1);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::None);
    seconds(1.9);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::None) << "the title and the bar show";
    seconds(0.2);
    EXPECT_EQ(ads->fullScreen(), FullScreenKind::AppOpen) << "the bar has filled";
}

TEST_F(BootFlowTest, BackKeyQuitsOnlyWhenItGoesDown) {
    auto& input = engine.addModule(std::make_unique<engine::Input>());
    engine.createEntity("quitter").addComponent<game::QuitOnEscapeOrBack>();
    // Another key goes first, to show that not just any key press quits.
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

// The object stays active only when the flag is set and the scene is the main menu, index 1;
// either one alone is not enough.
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
    // The component has already acted when the construction scope closes, so no frame is run.
    EXPECT_EQ(object->activeSelf(), c.staysActive) << c.name;
    // The frame rate is expected in every case, also when the object has hidden itself.
    EXPECT_EQ(engine.clock().targetFrameRate(), game::objeSil::kTargetFrameRate) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectHiderTest,
                         ::testing::Values(HiderCase{"menu, kept for the menu", true, 1, true},
                                           HiderCase{"menu, not kept", false, 1, false},
                                           HiderCase{"boot, kept for the menu", true, 0, false},
                                           HiderCase{"race, kept for the menu", true, 5, false}));

}  // namespace
