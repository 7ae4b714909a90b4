#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/profile/ProfileKeys.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "support/GameScenesFixture.hpp"
#include "template/road/KV_RoadPooling.hpp"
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

INSTANTIATE_TEST_SUITE_P(Scenes, RaceSceneTest, ::testing::Range(2, 10));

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
