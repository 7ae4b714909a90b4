/*
 * Checks how the main camera is chosen, how world points and screen pixels convert into each
 * other, and how unusable settings are handled. The selection test switches cameras on and off and
 * asks again after each change, then runs a frame to see that rendering picks the same one. The
 * projection test sends points to the screen and back along rays, so that the two directions must
 * agree.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "RenderFixture.hpp"
#include "engine/render/Camera.hpp"

namespace {

using engine::Camera;
using engine::Entity;

class CameraTest : public testing_support::RenderFixture {
protected:
    // Untagged cameras exist to show that being enabled and active is not enough to become the
    // main one.
    Camera& camera(const std::string& name, bool tagged) {
        Entity& e = engine.createEntity(name);
        if (tagged) {
            e.setTag(std::string(Camera::kMainCameraTag));
        }
        return e.addComponent<Camera>();
    }

    // In pixels; the middle is at 640, 360.
    static constexpr glm::vec2 kScreen{1280, 720};
};

TEST_F(CameraTest, MainCameraIsTheFirstEnabledCameraOnAnActiveTaggedEntity) {
    EXPECT_EQ(Camera::main(engine), nullptr) << "no camera";
    Camera& untagged = camera("Minimap", false);
    EXPECT_EQ(Camera::main(engine), nullptr) << "untagged camera";
    Camera& switchedOff = camera("Garage Camera", true);
    switchedOff.setEnabled(false);
    Camera& parked = camera("Parked Camera", true);
    parked.entity().setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr) << "disabled and inactive cameras";

    Camera& race = camera("Race Camera", true);
    EXPECT_EQ(Camera::main(engine), &race) << "the only usable one";
    switchedOff.setEnabled(true);
    EXPECT_EQ(Camera::main(engine), &switchedOff) << "first in scene order once enabled";
    // No frame runs between this call and the next lookup, so a camera must drop out as soon as
    // its destruction is requested.
    engine.destroy(switchedOff.entity());
    EXPECT_EQ(Camera::main(engine), &race) << "a camera being destroyed";
    parked.entity().setActive(true);
    EXPECT_EQ(Camera::main(engine), &parked) << "reactivated, and earlier than the race camera";
    (void)untagged;

    frames(1);
    // The rendered frame must use the same choice as the direct lookup.
    EXPECT_EQ(world.frame().camera, &parked);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgreeAndKeepRightOnTheRight) {
    Camera& cam = camera("Main Camera", true);
    cam.transform().setPosition({0, 2, -10});
    // The camera looks along +z, so a point's depth is its z plus 10.
    cam.transform().lookAt({0, 2, 0});

    // Straight ahead lands in the middle at its distance; the engine's +x is the screen's right
    // and +y its top.
    const auto ahead = cam.worldToScreenPoint({0, 2, 0}, kScreen);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 640, 1e-3f);
    EXPECT_NEAR(ahead->y, 360, 1e-3f);
    EXPECT_NEAR(ahead->z, 10, 1e-4f);
    EXPECT_GT(cam.worldToScreenPoint({3, 2, 0}, kScreen)->x, 640);
    EXPECT_GT(cam.worldToScreenPoint({0, 5, 0}, kScreen)->y, 360);

    // The top edge of the screen is half the field of view above the axis.
    const float top = 10.0f * std::tan(glm::radians(cam.fieldOfView() / 2));
    EXPECT_NEAR(cam.worldToScreenPoint({0, 2 + top, 0}, kScreen)->y, 720, 1e-2f);

    // The last target is 1 m ahead and 1 m below the axis, outside the 60 degree view. Its pixel y
    // is about -263, so points off the screen must convert too.
    const glm::vec3 targets[] = {{0, 2, 0}, {4, 0, 25}, {-7, 6, 3}, {1, 1, -9}};
    for (const glm::vec3& target : targets) {
        const auto pixel = cam.worldToScreenPoint(target, kScreen);
        ASSERT_TRUE(pixel);
        // The depth is dropped, because a ray stands for all the points behind one pixel.
        const Camera::Ray ray = cam.screenPointToRay(glm::vec2(*pixel), kScreen);
        const glm::vec3 along = target - ray.origin;
        // Removes the part of the offset that runs along the ray; what remains is the distance by
        // which the ray misses the target. This needs a direction of unit length, checked below.
        const glm::vec3 missed = along - glm::dot(along, ray.direction) * ray.direction;
        EXPECT_LT(glm::length(missed), 1e-3f) << target.x << "," << target.y << "," << target.z;
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    }

    EXPECT_FALSE(cam.worldToScreenPoint({0, 2, -20}, kScreen)) << "behind";
    // Its depth is zero, which the perspective division cannot handle.
    EXPECT_FALSE(cam.worldToScreenPoint({5, 2, -10}, kScreen)) << "level with the camera";
    EXPECT_FALSE(cam.worldToScreenPoint({0, 2, 0}, {0, 720})) << "no screen";
}

TEST_F(CameraTest, UnusableSettingsAreRefusedWithALogLine) {
    Camera& cam = camera("Main Camera", true);
    cam.setClipPlanes(0.5f, 300);
    // Three refusals follow: a near plane of zero, planes in the wrong order and an infinite far
    // plane. Each must leave the accepted 0.5 and 300 in place.
    cam.setClipPlanes(0, 100);
    cam.setClipPlanes(10, 5);
    cam.setClipPlanes(1, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(cam.nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(cam.farClipPlane(), 300);
    EXPECT_EQ(log.count("Camera on Main Camera: clip planes 10.000000 to 5.000000 refused"), 1);

    cam.setFieldOfView(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 60);
    // Too wide an angle is clamped to 179, whereas NaN above leaves the old value.
    cam.setFieldOfView(400);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 179);

    // A ray has no empty form like the optional pixel, so an empty screen yields the camera's
    // forward direction.
    const Camera::Ray fallback = cam.screenPointToRay({1, 1}, {0, 0});
    EXPECT_EQ(fallback.direction, cam.transform().forward());
    EXPECT_TRUE(log.containsPart("refused for a screen ray"));
}

}  // namespace
