/*
 * Checks small scene components by placing them on bare entities, running frames and reading
 * transforms or active flags. The camera follower and the wheel run in the fixture's engine, while
 * the turntable gets an engine of its own for each frame rate. The wheel test is repeated per
 * scene name, since the active scene decides which model is visible.
 */
#include <gtest/gtest.h>

#include "game/behaviours/RotateOld.hpp"
#include "game/behaviours/rotSabitle.hpp"
#include "game/behaviours/wheelAc.hpp"
#include "support/EngineFixture.hpp"

namespace {

class SceneBehavioursTest : public testing_support::EngineFixture {};

// The marker lands 150 ahead of the camera in z, 10 giving 160 and 20 giving 170, with x and y at
// 0 whatever either of them had before.
TEST_F(SceneBehavioursTest, ObjectAheadOfTheCameraFollowsInTenthOfASecondSteps) {
    auto& camera = engine.createEntity("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({3.0f, 2.0f, 10.0f});
    auto& marker = engine.createEntity("marker");
    marker.transform().setPosition({5.0f, 5.0f, 0.0f});
    marker.addComponent<game::rotSabitle>();
    frames(1);
    EXPECT_EQ(marker.transform().position(), glm::vec3(0.0f, 0.0f, 160.0f));

    camera.transform().setPosition({0.0f, 0.0f, 20.0f});
    frames(3);  // 0.05 s: the next step is not due yet
    EXPECT_FLOAT_EQ(marker.transform().position().z, 160.0f);
    // Together with the 0.05 s above this makes 0.11 s, just past the tenth of a second.
    seconds(0.06);
    EXPECT_FLOAT_EQ(marker.transform().position().z, 170.0f);
}

TEST_F(SceneBehavioursTest, TurntableTurnsAtTheSameRateWhateverTheFrameRate) {
    for (const double frameTime : {1.0 / 30.0, 1.0 / 144.0}) {
        engine::Engine local;
        auto& table = local.createEntity("turntable");
        table.transform().setEulerAngles({10.0f, 0.0f, 0.0f});
        table.addComponent<game::RotateOld>();
        local.frame(frameTime);  // start copies the angles
        // Read after the first frame, so any turn made in that frame stays out of the measurement.
        const float startYaw = table.transform().eulerAngles().y;
        // The cast drops a partial frame, so the expected turn is worked out from the frames
        // really run and not from 0.5 s.
        const int frameCount = static_cast<int>(0.5 / frameTime);
        for (int i = 0; i < frameCount; ++i) {
            local.frame(frameTime);
        }
        const double turned = frameCount * frameTime * game::RotateOld::kDegreesPerSecond;
        EXPECT_NEAR(table.transform().eulerAngles().y - startYaw, turned, 0.05) << frameTime;
        EXPECT_NEAR(table.transform().eulerAngles().x, 10.0f, 0.01f) << frameTime;
    }
}

struct WheelCase {
    const char* scene;
    bool menuModelShown;
    bool raceModelShown;
};

class WheelModelTest : public SceneBehavioursTest,
                       public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelModelTest, RaceScenesShowTheRaceModel) {
    const WheelCase& c = GetParam();
    // The scene has an empty loader: its name is all that differs between the cases.
    engine.scenes().add(1, c.scene, [](engine::Engine&) {});
    engine.loadFirstScene(1);
    auto& wheel = engine.createEntity("wheel");
    engine.createEntity("caliper", &wheel);
    engine.createEntity("menu model", &wheel);
    // The wheel starts in its menu look, so the race case needs both models switched, while the
    // caliper must stay visible in either.
    engine.createEntity("race model", &wheel).setActive(false);
    wheel.addComponent<game::wheelAc>();
    frames(1);
    EXPECT_EQ(wheel.child(1)->activeSelf(), c.menuModelShown) << c.scene;
    EXPECT_EQ(wheel.child(2)->activeSelf(), c.raceModelShown) << c.scene;
    EXPECT_TRUE(wheel.child(0)->activeSelf()) << c.scene;
}

INSTANTIATE_TEST_SUITE_P(Scenes, WheelModelTest,
                         ::testing::Values(WheelCase{"MainMenu", true, false},
                                           WheelCase{"Race3", false, true}));

}  // namespace
