/*
 * Drives CameraController frame by frame with an injected mouse and reads back the rig's angles
 * and the camera's position. Two kinds of movement are covered: free swiping, where the speed in
 * _xRotation shrinks by _lerpRate before it turns the rig, and a glide to a named pose, which
 * lasts while the two seconds in sure run down. Swipes count only once a glide is over, so the
 * tests let time pass before they drag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "game/garage/CameraController.hpp"
#include "support/EngineFixture.hpp"

namespace {

using game::CameraController;

/// A rig with the camera below it, in free mode after its first frame, and a mouse to drag.
class CameraControllerTest : public testing_support::EngineFixture {
protected:
    CameraControllerTest() {
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        camera.transform().setLocalPosition({0.0f, 0.0f, 4.57f});
        rig = &rigEntity.addComponent<CameraController>();
        frames(1);  // the first frame glides with no pose, then swiping is free
    }

    /// Drags the mouse `pixels` to the right in one frame, the press held down.
    void drag(float pixels) {
        // The press gets a frame of its own, so the move in the next frame is measured from a
        // known place. Each drag therefore costs two frames, and the button stays down until
        // release().
        input.injectTouchDown(0, pointer);
        frames(1);
        pointer.x += pixels;
        input.injectTouchMove(0, pointer);
        frames(1);
    }
    void release() {
        input.injectTouchUp(0, pointer);
        frames(1);
    }

    [[nodiscard]] glm::vec3 angles() const { return rigEntity.transform().localEulerAngles(); }

    engine::Input& input = engine.addModule(std::make_unique<engine::Input>());
    // Members are initialised in the order they are declared, and the camera takes the rig as its
    // parent, so the rig has to come first.
    engine::Entity& rigEntity = engine.createEntity("CameraRig");
    engine::Entity& camera = engine.createEntity("Main Camera", &rigEntity);
    CameraController* rig = nullptr;
    glm::vec2 pointer{600.0f, 300.0f};
};

TEST_F(CameraControllerTest, TheSpeedDecaysBeforeItTurnsTheRig) {
    rig->_lerpRate = 0.5f;
    rig->Oynat(true);
    drag(100.0f);
    // (0 + 100) x (1 - 0.5) = 50 pixels of speed: half a degree.
    EXPECT_FLOAT_EQ(rig->_xRotation, 50.0f);
    EXPECT_NEAR(angles().y, 0.5f, 1e-3f);
    frames(1);  // held still: 25 more pixels
    // The speed halves again from 50 to 25, and at a hundredth of a degree per pixel that adds
    // 0.25 to the 0.5 already turned.
    EXPECT_FLOAT_EQ(rig->_xRotation, 25.0f);
    EXPECT_NEAR(angles().y, 0.75f, 1e-3f);
}

TEST_F(CameraControllerTest, NoDecayKeepsTurningAndFullDecayTurnsNothing) {
    rig->Oynat(true);
    rig->_lerpRate = 0.0f;
    drag(100.0f);
    release();
    frames(10);
    // Twelve frames turn the rig: the one with the move, the one with the release and the ten
    // after it, each by 100 x 0.01 = 1 degree.
    EXPECT_NEAR(angles().y, 12.0f, 1e-2f) << "one degree a frame from the drag on";

    // Angle and speed are both reset, or the undecayed 100 pixels of the first half would carry
    // over into the second.
    rigEntity.transform().setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    rig->_xRotation = 0.0f;
    rig->_lerpRate = 1.0f;
    drag(300.0f);
    EXPECT_NEAR(angles().y, 0.0f, 1e-3f);
}

TEST_F(CameraControllerTest, WithSwipingOffTouchesDoNothingButLeftoverSpeedStillTurns) {
    rig->_lerpRate = 0.5f;
    rig->Oynat(false);
    drag(400.0f);
    EXPECT_NEAR(angles().y, 0.0f, 1e-3f);
    // The speed is written directly since no touch can build it up now: 200 x (1 - 0.5) = 100
    // pixels, which is one degree.
    rig->_xRotation = 200.0f;
    frames(1);
    EXPECT_NEAR(angles().y, 1.0f, 1e-3f);
}

TEST_F(CameraControllerTest, FreePitchStaysBetweenSixtyDegreesUpAndLevel) {
    struct Case {
        float pitch;
        float expected;
    };
    // 360 reads back as 0: level.
    const std::vector<Case> cases{{0.0f, 0.0f},     {50.0f, 0.0f},    {85.0f, 0.0f},
                                  {280.0f, 300.0f}, {299.0f, 300.0f}, {300.5f, 300.5f},
                                  {330.0f, 330.0f}, {359.0f, 359.0f}};
    // Angles read back from 0 to 360, so upward pitches are those from 300 to 360. 280 is pulled
    // to 300, while 50 and 85 point the other way and end level. The yaw of 20 must survive the
    // correction.
    for (const Case& c : cases) {
        rigEntity.transform().setLocalEulerAngles({c.pitch, 20.0f, 0.0f});
        frames(1);
        const float pitch = angles().x;
        EXPECT_NEAR(pitch >= 359.999f ? 0.0f : pitch, c.expected, 1e-2f) << c.pitch;
        EXPECT_NEAR(angles().y, 20.0f, 1e-2f) << c.pitch;
    }
}

TEST_F(CameraControllerTest, APoseGlideReachesItsPoseInTwoSecondsThenSwipingResumes) {
    rig->deger = 2.5f;
    rig->Oynat(true);
    rig->camAnim("garage");
    seconds(1.0);
    drag(500.0f);  // ignored while gliding
    // One second, the two frames of the drag and 1.05 seconds more add up to just past the two
    // seconds of the glide.
    seconds(1.05);
    EXPECT_LT(rig->sure, 0.0f);
    EXPECT_NEAR(angles().y, 40.0f, 0.5f);
    EXPECT_NEAR(angles().x, 360.0f - 12.0f, 0.5f);
    const glm::vec3 at = camera.transform().localPosition();
    EXPECT_NEAR(at.x, -1.0f, 0.01f);
    EXPECT_NEAR(at.y, -0.17f, 0.01f);
    EXPECT_NEAR(at.z, 4.57f, 0.01f);

    const float before = angles().y;
    drag(200.0f);
    EXPECT_GT(angles().y, before + 0.5f);
}

TEST_F(CameraControllerTest, AnUnknownPoseKeepsTheRigStillForTwoSeconds) {
    rigEntity.transform().setLocalEulerAngles({330.0f, 10.0f, 0.0f});
    rig->_xRotation = 500.0f;
    rig->camAnim("Garage");  // names match exactly
    EXPECT_FLOAT_EQ(rig->_xRotation, 0.0f) << "a glide clears the swipe speed";
    seconds(1.9);
    EXPECT_NEAR(angles().x, 330.0f, 1e-2f);
    EXPECT_NEAR(angles().y, 10.0f, 1e-2f);
    seconds(0.2);
    EXPECT_LT(rig->sure, 0.0f);
}

TEST_F(CameraControllerTest, ANewPoseDuringAGlideRestartsItForTwoFullSeconds) {
    rig->camAnim("mainmenu");
    seconds(1.5);
    rig->camAnim("wheel");
    EXPECT_EQ(rig->anim, "wheel");
    EXPECT_FLOAT_EQ(rig->sure, 2.0f);
    // By now 3.4 seconds have passed since the first pose but only 1.9 since the second, so time
    // left in sure proves the restart.
    seconds(1.9);
    EXPECT_GT(rig->sure, 0.0f);
    EXPECT_NEAR(angles().y, 80.0f, 3.0f);
    seconds(0.2);
    EXPECT_LT(rig->sure, 0.0f);
}

TEST_F(CameraControllerTest, SectionPosesLevelALowPitchSlowlyEarlyAndAtOnceAfterAHundredSeconds) {
    rigEntity.transform().setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    rig->camAnim("color");
    frames(30);
    EXPECT_GT(angles().x, 17.0f) << "early in the game the section pitch barely moves";

    rigEntity.transform().setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    rig->camAnim("mainmenu");
    frames(30);
    EXPECT_LT(angles().x, 10.0f) << "the overview poses glide at their own rate";

    seconds(100.0);
    rigEntity.transform().setLocalEulerAngles({20.0f, 0.0f, 0.0f});
    rig->camAnim("color");
    frames(1);
    // The same pose that moved less than 3 degrees in 30 frames now arrives in a single one; its
    // pitch of -5 reads back as 355.
    EXPECT_NEAR(angles().x, 360.0f - 5.0f, 1e-2f);
}

}  // namespace
