#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.hpp"
#include "engine/render/Light.hpp"
#include "engine/ui/Slider.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "support/GameScenesFixture.hpp"
#include "template/road/KV_RoadPooling.hpp"
#include "template/traffic/KV_TrafficCar.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"

namespace {

class RaceSceneTest : public testing_support::GameScenesFixture,
                      public ::testing::WithParamInterface<int> {};

TEST_P(RaceSceneTest, ATwoWayRaceStartsThePlayerOnALaneCentreOfItsOwnDirection) {
    profile().setInt(game::keys::kSelectedModeIndex, 1);
    engine.loadFirstScene(GetParam());
    frames(2);
    const auto* race = engine.findObjectOfType<game::KV_GamePlayHandler>();
    const auto* road = engine.findObjectOfType<racing::KV_RoadPooling>();
    auto* traffic = engine.findObjectOfType<racing::KV_TrafficPooling>();
    ASSERT_TRUE(race && road && traffic && race->player.get());
    const float x = race->player->transform().position().x;
    int onLane = -1;
    int oncoming = 0;
    const auto& lanes = road->laneCenters();
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        onLane = std::abs(lanes[lane] - x) < 0.05f ? static_cast<int>(lane) : onLane;
        oncoming += traffic->facesOncoming(lanes[lane]) ? 1 : 0;
    }
    ASSERT_NE(onLane, -1) << "x " << x << " is on no lane centre";
    EXPECT_FALSE(traffic->facesOncoming(x));
    EXPECT_EQ(oncoming, static_cast<int>(lanes.size()) / 2);
}

// Headlight beams show on the road at night and in the rain; by day they would light nothing one
// sees, so neither the player's car nor the traffic has them lit.
TEST_P(RaceSceneTest, CarsLightTheirHeadlightBeamsOnlyAtNightAndInTheRain) {
    // Scenes 2 to 9: day, night, rain, snow, day, night, rain, snow.
    constexpr bool kLit[] = {false, true, true, false, false, true, true, false};
    const bool lit = kLit[GetParam() - 2];
    engine.loadFirstScene(GetParam());
    frames(2);
    int traffic = 0;
    int player = 0;
    for (const auto* light : engine.findObjectsOfType<engine::Light>(true)) {
        if (light->type() != engine::Light::Type::Spot || !light->isActiveAndEnabled()) {
            continue;
        }
        const bool ofTraffic = light->entity().name() == "Headlight Beam";
        ++(ofTraffic ? traffic : player);
    }
    const auto* pool = engine.findObjectOfType<racing::KV_TrafficPooling>();
    ASSERT_NE(pool, nullptr);
    int cars = 0;
    for (const auto* car : pool->cars()) {
        cars += car->entity().activeInHierarchy() ? 1 : 0;
    }
    ASSERT_GT(cars, 0) << "traffic on the road";
    EXPECT_EQ(traffic, lit ? cars : 0) << "scene " << GetParam();
    EXPECT_EQ(player, lit ? 2 : 0) << "scene " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Scenes, RaceSceneTest, ::testing::Range(2, 10));

/// The loading bar's value as each frame draws it, after every behaviour has updated.
struct DrawnBar : engine::EngineModule {
    engine::Ref<engine::Slider> bar;
    std::vector<float> drawn;
    void render(engine::Engine&) override {
        if (const engine::Slider* slider = bar.get()) {
            drawn.push_back(slider->value());
        }
    }
};

class RaceLoadTest : public testing_support::GameScenesFixture {};

// A race started from the menu loads behind the bar in real steps (the store's checkpoint, the
// player's car model, the traffic cars' parts): each frame draws the share done so far, the last
// menu frame draws it full, and the race scene is up at the end of that frame.
TEST_F(RaceLoadTest, TheBarShowsTheStepsDoneAndIsFullInTheLastFrameBeforeTheRace) {
    engine.loadFirstScene(game::kMainMenuScene);
    frames(3);
    auto* menu = game::KV_MainMenuHandler::Instance(engine);
    ASSERT_NE(menu, nullptr);
    auto& drawnBar = engine.addModule(std::make_unique<DrawnBar>());
    drawnBar.bar = menu->loadingBar;

    menu->SelectScene(4);
    ASSERT_NE(menu->pendingLoad(), nullptr);
    EXPECT_EQ(menu->pendingLoad()->stepCount(), 3u);
    for (int frame = 0; frame < 10 && engine.activeSceneIndex() == game::kMainMenuScene; ++frame) {
        frames(1);
    }
    ASSERT_EQ(engine.activeSceneIndex(), 4);
    const std::vector<float> expected{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    ASSERT_EQ(drawnBar.drawn.size(), expected.size());
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_NEAR(drawnBar.drawn[frame], expected[frame], 1e-5f) << "frame " << frame;
    }
    EXPECT_NE(game::KV_GamePlayHandler::instance(engine), nullptr);
}

/// What a scene's road and traffic make of a race, as loaded.
struct Drive {
    int lanes = 0;
    float laneWidth = 0.0f;
    int cars = 0;
    float slowLane = 0.0f;
    float fastLane = 0.0f;
    int mix = 0;
    friend bool operator==(const Drive&, const Drive&) = default;
};

class RaceScenesTest : public RaceSceneTest {};

TEST_F(RaceScenesTest, NoTwoSceneDrivesAlikeInLanesOrTraffic) {
    std::vector<Drive> drives;
    for (int scene = 2; scene <= 9; ++scene) {
        engine.loadFirstScene(scene);
        frames(1);
        const auto* road = engine.findObjectOfType<racing::KV_RoadPooling>();
        const auto* traffic = engine.findObjectOfType<racing::KV_TrafficPooling>();
        ASSERT_TRUE(road && traffic) << "scene " << scene;
        const auto& t = traffic->settings();
        drives.push_back({road->settings().laneCount, road->settings().laneWidth, t.carCount,
                          t.slowLaneSpeed, t.fastLaneSpeed, static_cast<int>(t.mix)});
    }
    for (std::size_t a = 0; a < drives.size(); ++a) {
        for (std::size_t b = a + 1; b < drives.size(); ++b) {
            EXPECT_FALSE(drives[a] == drives[b]) << "scenes " << a + 2 << " and " << b + 2;
        }
    }
}

}  // namespace
