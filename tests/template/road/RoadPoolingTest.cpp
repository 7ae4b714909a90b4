/*
 * Checks that a fixed number of road pieces keeps surrounding the camera as it moves, and that
 * road settings give sensible lanes or fall back to defaults. The pooling tests set the camera's
 * position, run a frame and then compare the piece positions with the camera; some also cast rays
 * to prove there is solid ground or a rail. The settings tests need no frames and work on
 * RoadSettings values directly.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"
#include "template/road/KV_RoadPooling.hpp"

namespace road_test {
namespace {

using racing::KV_RoadPooling;
using racing::RoadSettings;

class RoadTest : public testing_support::EngineFixture {
protected:
    RoadTest() : physics(engine.addModule(std::make_unique<engine::Physics>())) {
        // The camera entity exists by now because members are initialised before this body runs.
        // It carries the tag alone, without a camera component.
        camera.setTag("MainCamera");
    }

    KV_RoadPooling& road(RoadSettings settings = {}) {
        return engine.createEntity("Road").addComponent<KV_RoadPooling>(settings);
    }

    void moveCamera(float z) { camera.transform().setPosition({0.0f, 3.0f, z}); }

    /// Pieces end to end from rear to front, the camera on the road and enough road ahead.
    void expectRoadAround(const KV_RoadPooling& r, const std::string& where) {
        const float z = camera.transform().position().z;
        const auto pieces = r.pieces();
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // step.
        ASSERT_EQ(static_cast<int>(pieces.size()), r.settings().pieceCount) << where;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Piece i must start i lengths after the rear: with 50 m pieces the third one lies at
            // rearZ + 100. This catches gaps, overlaps and wrong order alike.
            const float expected = r.rearZ() + r.settings().pieceLength * static_cast<float>(i);
            ASSERT_NEAR(pieces[i]->transform().position().z, expected, 1e-3f) << where;
        }
        ASSERT_LE(r.rearZ(), z) << where;
        ASSERT_GE(r.frontZ(), z + RoadSettings::kMinReachAhead) << where;
    }

    /// True when a ray straight down at `z` lands on a road piece's ground.
    bool groundAt(float z) {
        // The ray starts 5 m up and ends 5 m below the ground. The name and height checks reject a
        // hit on anything else, such as the top of a rail.
        const auto hit = physics.raycast({0.0f, 5.0f, z}, {0.0f, -1.0f, 0.0f}, 10.0f);
        return hit && hit->entity->name().starts_with("Road Piece") &&
               std::abs(hit->point.y) < 0.01f;
    }

    engine::Physics& physics;
    engine::Entity& camera = engine.createEntity("Camera");
};

TEST_F(RoadTest, TheRoadNeverEndsOverFiveKilometres) {
    moveCamera(0.0f);
    KV_RoadPooling& r = road();
    constexpr float kSpeed = 45.0f;  // m/s, faster than any car of the game
    float z = 0.0f;
    int checked = 0;
    while (z < 5000.0f) {
        // Each frame covers about 0.75 m, far less than one piece, so this exercises the ordinary
        // recycling and not the jump handled in the next test.
        z += kSpeed * static_cast<float>(kFrameTime);
        moveCamera(z);
        frames(1);
        expectRoadAround(r, "at " + std::to_string(z) + " m");
        // Integer division makes this true once per 250 m: 249 / 250 is 0 and 250 / 250 is 1. The
        // rays are therefore cast only now and then, while the positions are checked on every
        // frame.
        if (static_cast<int>(z) / 250 != checked) {
            checked = static_cast<int>(z) / 250;
            EXPECT_TRUE(groundAt(z + 5.0f)) << "no ground under the car at " << z;
            EXPECT_TRUE(groundAt(z + 325.0f)) << "no ground under far traffic at " << z;
        }
    }
}

TEST_F(RoadTest, ACameraThatJumpsOffTheRoadGetsTheRoadLaidAroundIt) {
    moveCamera(0.0f);
    KV_RoadPooling& r = road();
    frames(1);
    // Each jump starts from the place before it, so the first goes far ahead and the other two go
    // backwards, the last to negative z. One frame must be enough to lay the road again.
    for (const float jump : {10000.0f, 400.0f, -3000.0f}) {
        moveCamera(jump);
        frames(1);
        expectRoadAround(r, "after a jump to " + std::to_string(jump));
        EXPECT_TRUE(groundAt(jump + 100.0f)) << jump;
    }
}

TEST_F(RoadTest, LanesSitSideBySideInsideTheTwentyMetreRoad) {
    const RoadSettings settings;
    const auto lanes = road(settings).laneCenters();
    // Four lanes of 3.5 m centred on x = 0 lie at (i - 1.5) * 3.5, which gives -5.25 for the first
    // and 5.25 for the last.
    const std::vector<float> expected{-5.25f, -1.75f, 1.75f, 5.25f};
    ASSERT_EQ(lanes.size(), expected.size());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        EXPECT_FLOAT_EQ(lanes[i], expected[i]) << "lane " << i;
    }
    // The guard rails keep cars from leaving the drivable 20 m.
    const auto left = physics.raycast({0.0f, 0.5f, 20.0f}, {-1.0f, 0.0f, 0.0f}, 20.0f);
    // No frame has run since the road was added, so its rails must be solid at once. The ray goes
    // left from the middle of the road and has to meet one within the first metre beyond the edge.
    ASSERT_TRUE(left);
    EXPECT_GT(left->point.x, -RoadSettings::kRoadHalfWidth - 1.0f);
    EXPECT_LT(left->point.x, -RoadSettings::kRoadHalfWidth);
}

TEST(RoadSettingsTest, ThePlayerStartsOnALaneCentreOfItsOwnHalf) {
    struct Case {
        int lanes;
        float start;         // the innermost lane of the player's direction
        float oncomingEdge;  // lanes centred below it come towards the player
    };
    // With an odd number of lanes the middle one, centred on 0, belongs to the player, and the
    // oncoming side begins half a lane to its left at -1.75. With an even number the halves meet
    // at 0 and the player's first lane is centred at 1.75.
    const Case cases[] = {
        {1, 0.0f, -1.75f}, {2, 1.75f, 0.0f}, {3, 0.0f, -1.75f}, {4, 1.75f, 0.0f}, {5, 0.0f, -1.75f},
    };
    for (const Case& c : cases) {
        RoadSettings settings;
        settings.laneCount = c.lanes;
        EXPECT_FLOAT_EQ(settings.startLaneCenter(), c.start) << c.lanes << " lanes";
        EXPECT_FLOAT_EQ(settings.oncomingEdge(), c.oncomingEdge) << c.lanes << " lanes";
    }
}

TEST_F(RoadTest, SettingsThatMakeNoRoadFallBackToTheDefaultWithALogLine) {
    struct Case {
        const char* name;
        RoadSettings settings;
    };
    // Changes one field of otherwise default settings, so a refusal can only come from that field.
    const auto with = [](auto change) {
        RoadSettings s;
        change(s);
        return s;
    };
    // Four lanes of 6 m need 24 m on a 20 m road, and five pieces of 50 m reach only 250 m. The
    // NaN cases matter because a check such as "less than zero" is false for them.
    const Case cases[] = {
        {"no lanes", with([](RoadSettings& s) { s.laneCount = 0; })},
        {"lanes wider than the road", with([](RoadSettings& s) { s.laneWidth = 6.0f; })},
        {"a lane width that is not a number",
         with([](RoadSettings& s) { s.laneWidth = std::nanf(""); })},
        {"a single piece", with([](RoadSettings& s) { s.pieceCount = 1; })},
        {"too short to reach far traffic", with([](RoadSettings& s) { s.pieceCount = 5; })},
        {"negative keep-behind", with([](RoadSettings& s) { s.keepBehind = -1.0f; })},
        {"a tree chance above one", with([](RoadSettings& s) { s.treeChance = 1.5f; })},
        {"a building chance that is not a number",
         with([](RoadSettings& s) { s.buildingChance = std::nanf(""); })},
    };
    for (const Case& c : cases) {
        log.clear();
        const RoadSettings checked = c.settings.validated();
        // The same three fields are compared whichever one was changed, since a single bad value
        // must not leave any of them off its default.
        EXPECT_EQ(checked.laneCount, RoadSettings{}.laneCount) << c.name;
        EXPECT_EQ(checked.laneWidth, RoadSettings{}.laneWidth) << c.name;
        EXPECT_EQ(checked.pieceCount, RoadSettings{}.pieceCount) << c.name;
        EXPECT_TRUE(log.containsPart("Road settings refused")) << c.name;
    }
}

}  // namespace
}  // namespace road_test
