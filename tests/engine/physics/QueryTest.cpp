/*
 * Checks the physics scene queries: single and multiple ray casts, and sphere, box and bounds
 * overlaps, filtered by layer mask and trigger mode. SetUp places three static walls along +z, and
 * the tests aim queries at them or add bodies clear of their path. Most tests query without
 * running a step, so a query has to see colliders as soon as they are created. Two tests run one
 * step before moving a body, so that physics has already placed it somewhere else. Refused queries
 * are checked by an empty result together with a log line.
 */
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"

namespace {

using engine::QueryTriggers;

class QueryTest : public physics_test::PhysicsFixture {
protected:
    // Along +z from the origin: a trigger on layer 3 at z 5, a solid on layer 4 at z 7 and a
    // solid on layer 3 at z 10, each half a metre deep.
    void SetUp() override {
        // The walls are 1 m thick in z, so their spans are 4.5 to 5.5, 6.5 to 7.5 and 9.5 to 10.5.
        // The expected distances and overlap ranges below depend on these numbers.
        trigger = &wall("Trigger", {0.0f, 0.0f, 5.0f}, 3);
        trigger->setTrigger(true);
        near = &wall("Near", {0.0f, 0.0f, 7.0f}, 4);
        far = &wall("Far", {0.0f, 0.0f, 10.0f}, 3);
    }

    // The size is given as full lengths, so a wall reaches 1 m to either side in x and y and half
    // a metre in z. It gets no rigid body, which is why hits on it report a null one.
    engine::BoxCollider& wall(const char* name, const glm::vec3& position, int layer) {
        auto& entity = engine.createEntity(name);
        entity.transform().setPosition(position);
        entity.setLayer(layer);
        auto& collider = entity.addComponent<engine::BoxCollider>();
        collider.setSize({2.0f, 2.0f, 1.0f});
        return collider;
    }

    // Borrowed pointers; the components belong to entities that the engine creates.
    engine::BoxCollider* trigger = nullptr;
    engine::BoxCollider* near = nullptr;
    engine::BoxCollider* far = nullptr;
};

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMaskAndSkipsTriggersUnlessAsked) {
    struct RayCase {
        const char* name;
        std::uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* expected;  // the entity hit; nullptr for no hit
        // Measured to the front face, half a metre before the wall's centre: 7 - 0.5 = 6.5 for
        // Near.
        float distance;
    };
    // "Too short" stops at 6.0, past the trigger's face at 4.5 but before Near's at 6.5, so the
    // miss also shows that an ignored trigger does not count.
    const RayCase cases[] = {
        {"all layers", engine::kAllLayers, QueryTriggers::Ignore, 100.0f, "Near", 6.5f},
        {"layer 3 only", 1u << 3, QueryTriggers::Ignore, 100.0f, "Far", 9.5f},
        {"layer 3 with triggers", 1u << 3, QueryTriggers::Collide, 100.0f, "Trigger", 4.5f},
        {"layer 5 only", 1u << 5, QueryTriggers::Ignore, 100.0f, nullptr, 0.0f},
        {"too short", engine::kAllLayers, QueryTriggers::Ignore, 6.0f, nullptr, 0.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose. Distances must still come back in metres: Near at
        // 6.5, not 3.25 direction lengths.
        const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, c.maxDistance,
                                         c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->entity->name(), c.expected);
        // The lookup by the base type finds the box, so the hit's entity and collider must belong
        // together.
        EXPECT_EQ(hit->collider, hit->entity->getComponent<engine::Collider>());
        EXPECT_EQ(hit->rigidBody, nullptr);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(QueryTest, RaycastAllListsHitsNearestFirstAndMissesTheColliderItStartsIn) {
    const auto hits = physics.raycastAll({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // The defaults skip triggers, so two of the three walls remain.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, far);

    // The start is Near's centre, inside its span of 6.5 to 7.5, so the first hit has to be the
    // next wall.
    const auto fromInside = physics.raycast({0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(fromInside.has_value());
    EXPECT_EQ(fromInside->collider, far);
}

TEST_F(QueryTest, RaycastSeesABodyWhereCodeJustMovedIt) {
    auto& body = box("Mover", {50.0f, 0.0f, 3.0f});
    // Kinematic, so that gravity does not pull the body down during the step.
    body.setKinematic(true);
    steps(1);
    // No step follows this move. If the query used the place from the last step, x 50, the ray
    // would go on to Near at 6.5 with no rigid body instead of meeting the box's face at 3 - 0.5 =
    // 2.5.
    body.transform().setPosition({0.0f, 0.0f, 3.0f});
    const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidBody, &body);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

TEST_F(QueryTest, RaycastOnAMaskPassesOverOtherLayersButNotAMixedCompound) {
    // A ray from inside a body on layer 6 whose child box, 3 m ahead, is on layer 3: the mask of
    // layer 3 must find the child, though the body's own box is on a layer the ray skips.
    auto& body = box("Mixed", {0.0f, 5.0f, 0.0f});
    // At height 5 the ray passes well above the walls, whose tops are at y 1, so this body is all
    // it can meet.
    body.setKinematic(true);
    body.entity().setLayer(6);
    auto& child = engine.createEntity("Bumper", &body.entity());
    child.setLayer(3);
    child.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    auto& bumper = child.addComponent<engine::BoxCollider>();
    const auto hit = physics.raycast({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 1u << 3);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &bumper);
    // The child has no rigid body of its own; its collider reports the one on the parent.
    EXPECT_EQ(hit->rigidBody, &body);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    EXPECT_FALSE(physics.raycast({0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 1u << 4))
        << "nothing of the body is on layer 4";
}

TEST_F(QueryTest, RayWithoutADirectionIsRefusedWithALogLine) {
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}).has_value());
    EXPECT_TRUE(log.containsPart("Ray cast refused"));
    // Without clearing, the line from the first refusal would satisfy the second check.
    log.clear();
    EXPECT_TRUE(physics.raycastAll({0.0f, 0.0f, 0.0f}, {NAN, 0.0f, 1.0f}).empty());
    EXPECT_TRUE(log.containsPart("Ray cast refused"));
}

TEST_F(QueryTest, OverlapsFindCollidersOnTheMask) {
    auto has = [](const std::vector<engine::Collider*>& found, engine::Collider* c) {
        return std::find(found.begin(), found.end(), c) != found.end();
    };
    // The sphere covers z 4.8 to 7.2: it reaches into the trigger, which ends at 5.5, and into
    // Near, which starts at 6.5, but stays short of Far at 9.5.
    const auto aroundNear = physics.overlapSphere({0.0f, 0.0f, 6.0f}, 1.2f);
    EXPECT_TRUE(has(aroundNear, near));
    EXPECT_FALSE(has(aroundNear, trigger)) << "triggers are skipped by default";
    EXPECT_FALSE(has(aroundNear, far));

    const auto withTriggers =
        physics.overlapSphere({0.0f, 0.0f, 6.0f}, 1.2f, engine::kAllLayers, QueryTriggers::Collide);
    EXPECT_TRUE(has(withTriggers, trigger));

    // The second argument holds half-sizes: 7.5 plus or minus 3 covers z 4.5 to 10.5. Read as full
    // lengths it would end at z 9 and miss Far. The trigger is on layer 3 too, but is skipped by
    // default.
    const auto layer3 =
        physics.overlapBox({0.0f, 0.0f, 7.5f}, {1.0f, 1.0f, 3.0f}, glm::quat(1, 0, 0, 0), 1u << 3);
    ASSERT_EQ(layer3.size(), 1u);
    EXPECT_EQ(layer3.front(), far);
}

TEST_F(QueryTest, BoundsOverlapsFindWhatTheBroadPhaseSeesOnTheMask) {
    auto has = [](const std::vector<engine::Collider*>& found, engine::Collider* c) {
        return std::find(found.begin(), found.end(), c) != found.end();
    };
    // The corners are those of the space the three walls fill together, so mask and trigger mode
    // alone decide what is found.
    const auto layer3 = physics.overlapBounds({-1.0f, -1.0f, 4.5f}, {1.0f, 1.0f, 10.5f}, 1u << 3);
    ASSERT_EQ(layer3.size(), 1u) << "the trigger skipped, the layer-4 wall masked out";
    EXPECT_EQ(layer3.front(), far);

    const auto all = physics.overlapBounds({-1.0f, -1.0f, 4.5f}, {1.0f, 1.0f, 10.5f},
                                           engine::kAllLayers, QueryTriggers::Collide);
    EXPECT_TRUE(has(all, trigger));
    EXPECT_TRUE(has(all, near));
    EXPECT_TRUE(has(all, far));
    // The walls end at x 1, two metres short of this box, though its z range runs past all three.
    EXPECT_TRUE(physics.overlapBounds({3.0f, -1.0f, 0.0f}, {4.0f, 1.0f, 20.0f}).empty())
        << "beside the walls";
}

TEST_F(QueryTest, BoundsOverlapsTellACompoundsCollidersApartAndFollowWhatCodeMoved) {
    // A car-like body: a cabin collider on the root and a bumper collider on a child in front.
    auto& car = box("Car", {20.0f, 0.0f, 0.0f});
    car.setKinematic(true);
    auto& bumper = engine.createEntity("Bumper", &car.entity());
    bumper.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    auto& bumperCollider = bumper.addComponent<engine::BoxCollider>();
    // Lets physics take in both colliders at x 20 before the car is moved by code alone.
    steps(1);
    car.transform().setPosition({0.0f, 0.0f, 20.0f});
    // Only the bumper reaches z 22.6 and beyond; the cabin ends at z 20.5.
    const auto front = physics.overlapBounds({-1.0f, -1.0f, 22.6f}, {1.0f, 1.0f, 23.0f});
    ASSERT_EQ(front.size(), 1u);
    EXPECT_EQ(front.front(), &bumperCollider);
    // The cabin spans z 19.5 to 20.5 and the bumper 22.5 to 23.5, so this range lies inside the
    // cabin and far from the bumper.
    EXPECT_EQ(physics.overlapBounds({-1.0f, -1.0f, 19.6f}, {1.0f, 1.0f, 20.4f}).size(), 1u)
        << "the cabin alone";
}

TEST_F(QueryTest, BoundsOverlapsWithUnusableCornersAreRefusedWithALogLine) {
    // The minimum x of 1 lies above the maximum of 0.
    EXPECT_TRUE(physics.overlapBounds({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 1.0f}).empty());
    EXPECT_TRUE(log.containsPart("Bounds overlap refused"));
    log.clear();
    // NaN needs its own case, because a plain test for minimum above maximum is false for it.
    EXPECT_TRUE(physics.overlapBounds({0.0f, 0.0f, 0.0f}, {NAN, 1.0f, 1.0f}).empty());
    EXPECT_TRUE(log.containsPart("Bounds overlap refused"));
}

}  // namespace
