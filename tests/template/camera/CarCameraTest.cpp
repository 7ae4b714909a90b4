/*
 * Checks the race camera by placing a car, stepping frames and measuring where the camera ends up
 * relative to that car. The first fixture binds one camera to a car and an interior entity, and
 * its helpers reduce positions to two numbers: distance along the ground and distance behind the
 * car. The tests move or turn the car first and then run a frame, since the camera reacts during
 * frames. The second fixture starts without a car, because its test compares two cars with a
 * camera each.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "support/EngineFixture.hpp"
#include "template/camera/KV_CarCamera.hpp"

namespace camera_test {
namespace {

using racing::CameraView;
using racing::KV_CarCamera;

class CarCameraTest : public testing_support::EngineFixture {
protected:
    CarCameraTest() {
        car.transform().setPosition({0.0f, 0.5f, 50.0f});
        interior.setParent(&car, false);
        camera.setTarget(&car, &interior);
    }

    /// The camera's distance from the car along the ground.
    [[nodiscard]] float groundDistance() const {
        const glm::vec3 d = camera.transform().position() - car.transform().position();
        return std::hypot(d.x, d.z);
    }

    /// How far the camera stands behind the car along the car's facing.
    [[nodiscard]] float behind() const {
        // Projects the offset onto the car's forward direction. A camera 6 m straight back gives
        // 6, one level with the car's side gives 0, and one in front gives a negative number.
        const glm::vec3 d = car.transform().position() - camera.transform().position();
        return glm::dot(d, car.transform().forward());
    }

    // Steps through the views until the wanted one comes up, so tests need not know their order.
    // It loops forever if switchView never reaches that view.
    void viewUntil(CameraView view) {
        while (camera.view() != view) {
            camera.switchView();
        }
    }

    // These members are initialised in this order before the constructor body runs, so the body
    // can already place the car and hand both entities to the camera.
    engine::Entity& car = engine.createEntity("Car");
    engine::Entity& interior = engine.createEntity("icMekan");
    KV_CarCamera& camera = engine.createEntity("Race Camera").addComponent<KV_CarCamera>();
};

TEST_F(CarCameraTest, IsTheScenesMainCamera) {
    EXPECT_TRUE(camera.entity().compareTag("MainCamera"));
    const engine::Camera* main = engine::Camera::main(engine);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&main->entity(), &camera.entity());
}

TEST_F(CarCameraTest, KeepsItsFollowDistanceBehindAndAboveACarAtSpeed) {
    struct Case {
        const char* name;
        CameraView view;
        float setDistance;  // 0 keeps the default
        float expected;
    };
    // The cases share one camera, so a distance set by one stays for the next. That is why the
    // last case sets 6 again after the 10 before it; its far view then stands at 6 * 1.6 = 9.6 m.
    const Case cases[] = {
        {"chase, default distance", CameraView::Chase, 0.0f, 6.0f},
        {"chase, bomb-mode distance", CameraView::Chase, 10.0f, 10.0f},
        {"far chase keeps further back", CameraView::FarChase, 6.0f, 9.6f},
    };
    for (const Case& c : cases) {
        if (c.setDistance > 0.0f) {
            camera.setFollowDistance(c.setDistance);
        }
        viewUntil(c.view);
        // 40 m/s for two seconds: the lag of a smoothed camera would show as extra distance.
        for (int frame = 0; frame < 120; ++frame) {
            // The car moves before the frame runs, about 0.67 m at a time. A camera trailing by
            // even one frame would miss the 1 mm tolerance below.
            car.transform().translate({0.0f, 0.0f, 40.0f * static_cast<float>(kFrameTime)});
            frames(1);
        }
        EXPECT_NEAR(groundDistance(), c.expected, 1e-3f) << c.name;
        // Together with the ground distance this pins the camera straight behind: any sideways
        // offset would make the two numbers differ.
        EXPECT_NEAR(behind(), c.expected, 1e-3f) << c.name;
        EXPECT_GT(camera.transform().position().y, car.transform().position().y + 1.0f) << c.name;
        // It looks at the car: the car lies ahead of the camera.
        const glm::vec3 toCar = car.transform().position() - camera.transform().position();
        // The dot product of two unit vectors is the cosine of their angle, so 0.95 allows about
        // 18 degrees, leaving room for a camera that aims above the car.
        EXPECT_GT(glm::dot(glm::normalize(toCar), camera.transform().forward()), 0.95f) << c.name;
    }
}

TEST_F(CarCameraTest, SwingsRoundSmoothlyWhenTheCarTurns) {
    frames(1);
    // The turn leaves the camera where it was, now beside the car, so behind() falls from 6 to
    // about 0 and has to grow back as the camera swings round.
    car.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    frames(1);
    const float firstBehind = behind();
    EXPECT_LT(firstBehind, 1.0f) << "one frame should not swing the camera all the way round";
    seconds(4.0);
    // This value is 6 times the cosine of the remaining angle, so 0.01 m still lets about 3
    // degrees be left. The ground distance does not depend on the angle and is held to 1 mm.
    EXPECT_NEAR(behind(), 6.0f, 0.01f);
    EXPECT_NEAR(groundDistance(), 6.0f, 1e-3f);
}

TEST_F(CarCameraTest, ShowsTheInteriorOnlyInFirstPerson) {
    struct Step {
        const char* name;
        CameraView view;
        bool interiorShown;
    };
    const Step steps[] = {
        {"chase", CameraView::Chase, false},
        {"far chase", CameraView::FarChase, false},
        {"first person", CameraView::FirstPerson, true},
        {"back to chase", CameraView::Chase, false},
        {"first person again", CameraView::FirstPerson, true},
    };
    // No frame has run yet, so setTarget alone must already have hidden the interior.
    EXPECT_EQ(camera.view(), CameraView::Chase);
    EXPECT_FALSE(interior.activeSelf()) << "set target";
    for (const Step& s : steps) {
        viewUntil(s.view);
        frames(1);
        EXPECT_EQ(interior.activeSelf(), s.interiorShown) << s.name;
        if (s.view == CameraView::FirstPerson) {
            EXPECT_LT(glm::length(camera.transform().position() - car.transform().position()), 2.0f)
                << "first person sits in the car";
        }
    }
}

TEST_F(CarCameraTest, CirclesTheCarAfterTheEndEvenWithTheClockStopped) {
    viewUntil(CameraView::FirstPerson);
    frames(1);
    ASSERT_TRUE(interior.activeSelf());
    // The interior has to disappear within this call, as no frame runs before the next check.
    camera.noteEnd();
    EXPECT_FALSE(interior.activeSelf());
    // This frame takes the camera from the car's inside out to its orbit. Without it, that jump
    // alone would pass the movement check below.
    frames(1);
    engine.clock().setTimeScale(0.0f);
    const glm::vec3 before = camera.transform().position();
    seconds(2.0);
    const glm::vec3 after = camera.transform().position();
    EXPECT_GT(glm::length(after - before), 1.0f) << "the orbit runs on unscaled time";
    const glm::vec3 toCar = car.transform().position() - after;
    // The orbit is wider than the chase distance: 6 * 1.3 = 7.8 m along the ground.
    EXPECT_NEAR(std::hypot(toCar.x, toCar.z), 6.0f * 1.3f, 1e-3f);
    camera.switchView();
    frames(1);
    EXPECT_FALSE(interior.activeSelf()) << "no interior once the run has ended";
}

TEST_F(CarCameraTest, RefusesAFollowDistanceThatIsNoDistance) {
    // Infinity passes a plain "greater than zero" test and NaN fails every ordering comparison, so
    // both need handling beyond a sign check.
    for (const float bad : {0.0f, -3.0f, std::nanf(""), INFINITY}) {
        // Clearing the log makes each bad value produce a line of its own.
        log.clear();
        camera.setFollowDistance(bad);
        EXPECT_EQ(camera.followDistance(), KV_CarCamera::kDefaultFollowDistance) << bad;
        EXPECT_TRUE(log.containsPart("follow distance")) << bad;
    }
}

TEST_F(CarCameraTest, FollowsNothingOnceTheTargetIsGone) {
    frames(1);
    engine.destroy(car);
    // The camera gets one frame to notice the loss before its resting place is recorded. From here
    // on the car reference must not be used.
    frames(1);
    const glm::vec3 before = camera.transform().position();
    frames(10);
    EXPECT_EQ(camera.target(), nullptr);
    EXPECT_EQ(camera.transform().position(), before);
}

}  // namespace
}  // namespace camera_test

namespace camera_motion_test {
namespace {

class ReducedMotionTest : public testing_support::EngineFixture {};

TEST_F(ReducedMotionTest, ReducedMotionSwingsRoundMoreSlowlyAndStillSettles) {
    // Two cars turning alike, one camera on each; only one has reduced motion.
    float behindAfterHalfSecond[2] = {};
    racing::KV_CarCamera* cameras[2] = {};
    engine::Entity* cars[2] = {};
    for (int i = 0; i < 2; ++i) {
        cars[i] = &engine.createEntity("Car" + std::to_string(i));
        cars[i]->transform().setPosition({100.0f * static_cast<float>(i), 0.5f, 50.0f});
        cameras[i] =
            &engine.createEntity("Camera" + std::to_string(i)).addComponent<racing::KV_CarCamera>();
        cameras[i]->setTarget(cars[i], nullptr);
        cameras[i]->setReducedMotion(i == 1);
    }
    // Both cameras take their places behind the cars before the turn, so they start the swing from
    // the same relative position.
    frames(1);
    for (engine::Entity* car : cars) {
        car->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    }
    seconds(0.5);
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 d = cars[i]->transform().position() - cameras[i]->transform().position();
        behindAfterHalfSecond[i] = glm::dot(d, cars[i]->transform().forward());
    }
    // A larger number means further round, so the reduced camera must trail the normal one by more
    // than half a metre.
    EXPECT_LT(behindAfterHalfSecond[1], behindAfterHalfSecond[0] - 0.5f);
    seconds(8.0);
    const glm::vec3 d = cars[1]->transform().position() - cameras[1]->transform().position();
    EXPECT_NEAR(glm::dot(d, cars[1]->transform().forward()), 6.0f, 0.05f);
}

}  // namespace
}  // namespace camera_motion_test
