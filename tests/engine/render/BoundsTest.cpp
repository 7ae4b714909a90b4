/*
 * Checks the world-space box that encloses an entity's renderers, the largest half-size taken from
 * it, and the local bounds of text. The hierarchy tests build small trees of mesh entities,
 * measure them from a chosen root and compare with boxes worked out by hand. Rotation, scale,
 * visibility and renderer type are varied to show what the measurement includes. Apart from the
 * cleanup between the cases of the first test, no frames are run, so the bounds have to follow
 * changes at once.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RenderFixture.hpp"
#include "engine/render/MeshShapes.hpp"
#include "engine/render/ParticleRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/render/TrailRenderer.hpp"

namespace {

using engine::Bounds;
using engine::Entity;
using engine::MeshShapes;

class BoundsTest : public testing_support::RenderFixture {
protected:
    // One plain material serves all the meshes, since the checks depend on shape and placement
    // alone.
    std::shared_ptr<const engine::Material> material = std::make_shared<engine::Material>();
};

// Compares with a tolerance of 1e-4 per axis. The checks are non-fatal, so one failure can report
// several wrong axes, labelled with the case.
void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(BoundsTest, LargestExtentFollowsRotationAndScaleUpTheHierarchy) {
    struct Case {
        const char* name;
        glm::vec3 parentScale;
        // Scale acts in the box's own axes before its rotation. In "scaled, then turned" the
        // half-height 0.5 grows to 2 and the quarter roll then lays it along x, giving 2, 1, 2.
        glm::vec3 scale;
        glm::vec3 euler;
        // Half-sizes along the world axes. At 45 degrees about y both x and z become (1 + 2) /
        // sqrt(2), about 2.12, which is 1.5 * sqrt(2). A mirrored box must still give positive
        // values.
        glm::vec3 extents;
        float largest;
    };
    // A 2 x 1 x 4 box: half-sizes 1, 0.5 and 2.
    const Case cases[] = {
        {"as built", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0.5f, 2}, 2},
        {"stretched across", {1, 1, 1}, {3, 1, 1}, {0, 0, 0}, {3, 0.5f, 2}, 3},
        {"turned a quarter about y", {1, 1, 1}, {1, 1, 1}, {0, 90, 0}, {2, 0.5f, 1}, 2},
        {"turned 45 degrees about y",
         {1, 1, 1},
         {1, 1, 1},
         {0, 45, 0},
         {1.5f * std::sqrt(2.0f), 0.5f, 1.5f * std::sqrt(2.0f)},
         1.5f * std::sqrt(2.0f)},
        {"stood up on its nose", {1, 1, 1}, {1, 1, 1}, {90, 0, 0}, {1, 2, 0.5f}, 2},
        {"scaled parent, rolled child", {2, 2, 2}, {1, 1, 1}, {0, 0, 90}, {1, 2, 4}, 4},
        {"scaled, then turned", {1, 1, 1}, {1, 4, 1}, {0, 0, 90}, {2, 1, 2}, 2},
        {"mirrored", {1, 1, 1}, {-1, 1, 1}, {0, 0, 0}, {1, 0.5f, 2}, 2},
    };
    for (const Case& c : cases) {
        Entity& parent = engine.createEntity("Parent");
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setLocalScale(c.parentScale);
        // The position is in world space: the centre is expected at 10, 1, 0 even under a parent
        // that stands at x 10 and is scaled by 2.
        auto& box = meshEntity("Box", MeshShapes::box({2, 1, 4}), material, {10, 1, 0}, &parent);
        box.transform().setLocalScale(c.scale);
        box.transform().setLocalEulerAngles(c.euler);

        const std::optional<Bounds> combined = engine::combinedBounds(parent);
        ASSERT_TRUE(combined) << c.name;
        expectNear(combined->extents(), c.extents, c.name);
        expectNear(combined->center(), {10, 1, 0}, c.name);
        EXPECT_NEAR(engine::largestBoundsExtent(parent), c.largest, 1e-4f) << c.name;
        engine.destroy(parent);
        frames(1);
    }
}

TEST_F(BoundsTest, CombinedBoundsCoverVisibleRenderersOnlyAndLeaveTrailsAndParticlesOut) {
    // A car: a body, a wheel below its right front, and what must not count.
    auto& body = meshEntity("Car", MeshShapes::box({2, 1, 4}), material);
    Entity& car = body.entity();
    meshEntity("Wheel", MeshShapes::cylinder(0.5f, 0.4f), material, {1.2f, -0.5f, 1.5f}, &car);
    engine.createEntity("Smoke", &car).addComponent<engine::ParticleRenderer>();
    engine.createEntity("Skid", &car).addComponent<engine::TrailRenderer>();
    // The effects are moved 60 m away, so that counting either would visibly stretch the box.
    car.getComponentInChildren<engine::ParticleRenderer>()->transform().setPosition({0, 0, -60});
    car.getComponentInChildren<engine::TrailRenderer>()->transform().setPosition({0, 0, 60});
    auto& hidden = meshEntity("Spoiler", MeshShapes::box({1, 1, 1}), material, {0, 30, 0}, &car);
    // Three ways of not counting are covered: the renderer type above, a disabled renderer here,
    // and an inactive ancestor below.
    hidden.setEnabled(false);
    Entity& interior = engine.createEntity("Interior", &car);
    meshEntity("Seat", MeshShapes::box({1, 1, 1}), material, {-40, 0, 0}, &interior);
    // Only the parent is switched off; the seat and its renderer stay enabled themselves.
    interior.setActive(false);

    const std::optional<Bounds> combined = engine::combinedBounds(car);
    ASSERT_TRUE(combined);
    // The body spans -1 to 1, -0.5 to 0.5 and -2 to 2. The wheel spans x 1 to 1.4, y -1 to 0 and z
    // 1 to 2, so it lowers the bottom to -1 and widens the right side to 1.4.
    expectNear(combined->min(), {-1, -1, -2}, "min");
    expectNear(combined->max(), {1.4f, 0.5f, 2.0f}, "max");
    // The full box is 2.4 by 1.5 by 4, and half of its longest side is 2.
    EXPECT_FLOAT_EQ(engine::largestBoundsExtent(car), 2.0f);

    // Only the wheel below its own entity.
    const Entity& wheel = *car.findChild("Wheel");
    // The cylinder's axis runs along x: half its width of 0.4 there, its radius of 0.5 in y and z.
    expectNear(engine::combinedBounds(wheel)->extents(), {0.2f, 0.5f, 0.5f}, "wheel");

    // Showing the seat again widens the box.
    interior.setActive(true);
    // The seat's centre at x -40 less its half-size of 0.5.
    expectNear(engine::combinedBounds(car)->min(), {-40.5f, -1, -2}, "with seat");
}

TEST_F(BoundsTest, NothingToMeasureGivesNoBoundsAndAnExtentOfZero) {
    Entity& effects = engine.createEntity("Nitrous");
    effects.addComponent<engine::ParticleRenderer>();
    engine.createEntity("Streak", &effects).addComponent<engine::TrailRenderer>();
    EXPECT_FALSE(engine::combinedBounds(effects));
    // Without bounds the extent is exactly zero, so callers need no separate check before using
    // the number, though dividing by it still needs one.
    EXPECT_EQ(engine::largestBoundsExtent(effects), 0.0f);

    auto& only = meshEntity("Hidden", MeshShapes::box({3, 3, 3}), material);
    only.setEnabled(false);
    EXPECT_EQ(engine::largestBoundsExtent(only.entity()), 0.0f);
}

TEST_F(BoundsTest, TextBoundsFollowTheAnchor) {
    auto& plate = engine.createEntity("Plate").addComponent<engine::TextMesh>("34 RL 2024");
    plate.setCharacterSize(0.1f);
    struct Case {
        engine::TextAnchor anchor;
        // The anchor is the text's origin: with UpperLeft the text runs right and down from it, so
        // the minimum is 0, -0.1.
        glm::vec3 min;
    };
    // Ten characters of 0.06 make a line 0.6 wide and 0.1 high.
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, {0, -0.1f, 0}},
        {engine::TextAnchor::MiddleCenter, {-0.3f, -0.05f, 0}},
        {engine::TextAnchor::LowerRight, {-0.6f, 0, 0}},
    };
    for (const Case& c : cases) {
        plate.setAnchor(c.anchor);
        expectNear(plate.localBounds().min(), c.min, "anchor " + std::to_string(int(c.anchor)));
        // Moving the anchor shifts the box but must not resize it.
        expectNear(plate.localBounds().size(), {0.6f, 0.1f, 0}, "size");
    }
    // Characters, not bytes: "Ş" takes two bytes of UTF-8.
    plate.setText("\xC5\x9E\nAB");
    // The longer line sets the width, two characters of 0.06, and two lines of 0.1 set the height.
    expectNear(plate.localBounds().size(), {0.12f, 0.2f, 0}, "two lines");
    // A negative size is refused and the earlier 0.1 stays.
    plate.setCharacterSize(-1);
    EXPECT_FLOAT_EQ(plate.characterSize(), 0.1f);
    EXPECT_TRUE(log.containsPart("character size -1"));
}

}  // namespace
