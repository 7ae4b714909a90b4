/*
 * Checks the collision and trigger notices that bodies and colliders send to listeners on their
 * entities. The tests set up boxes with gravity off or on, send them into one another or through a
 * trigger volume, run fixed steps and then look at what the listeners recorded. They cover which
 * side sees which body, collider, normal and relative velocity, how often a notice comes, and what
 * switched-off colliders leave out. The last test changes and destroys the objects involved from
 * inside a notice.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.hpp"

namespace {

using physics_test::Listener;

class ContactTest : public physics_test::PhysicsFixture {
protected:
    /// A floating body whose collider sits on a child entity, as a car's body parts do.
    engine::RigidBody& bodyWithChildCollider(const std::string& name, const glm::vec3& position) {
        auto& root = engine.createEntity(name);
        root.transform().setPosition(position);
        auto& body = root.addComponent<engine::RigidBody>();
        body.setUseGravity(false);
        // The child has a collider but no body of its own, so it belongs to the body on the root.
        engine.createEntity(name + "Shell", &root).addComponent<engine::BoxCollider>();
        return body;
    }
};

TEST_F(ContactTest, HeadOnHitNotifiesBothSidesWithTheOtherBodyAndTheClosingSpeed) {
    auto& left = box("Left", {-3.0f, 10.0f, 0.0f});
    left.setUseGravity(false);
    left.setVelocity({10.0f, 0.0f, 0.0f});
    auto& leftListener = left.entity().addComponent<Listener>();

    auto& right = bodyWithChildCollider("Right", {3.0f, 10.0f, 0.0f});
    right.setVelocity({-10.0f, 0.0f, 0.0f});
    auto& rightRoot = right.entity().addComponent<Listener>();
    auto& shell = *right.entity().child(0);
    auto& shellListener = shell.addComponent<Listener>();

    // The facing sides are 5 apart and close at 20 per second, so they meet after about a quarter
    // of a second, well within these 30 steps.
    steps(30);

    ASSERT_EQ(leftListener.collisions.size(), 1u);
    const auto& seenByLeft = leftListener.collisions.front();
    EXPECT_EQ(seenByLeft.otherBody, &right);
    EXPECT_EQ(seenByLeft.other, shell.getComponent<engine::Collider>());
    EXPECT_EQ(seenByLeft.otherEntity, "Right") << "the entity hit is the other body's";
    // Relative velocity is the other side's minus the listener's own: -10 - 10 = -20 along x for
    // the left box, and +20 when seen from the right.
    EXPECT_NEAR(glm::length(seenByLeft.relativeVelocity), 20.0f, 0.5f);
    EXPECT_LT(seenByLeft.relativeVelocity.x, 0.0f) << "the other side closes in from +x";
    ASSERT_FALSE(seenByLeft.contacts.empty());
    // The normal points from the other collider towards the listener, so its sign differs between
    // the two sides.
    EXPECT_LT(seenByLeft.contacts.front().normal.x, -0.9f);

    // The child collider's entity and the body's entity each hear of it once.
    for (Listener* listener : {&rightRoot, &shellListener}) {
        ASSERT_EQ(listener->collisions.size(), 1u);
        EXPECT_EQ(listener->collisions.front().otherBody, &left);
        EXPECT_EQ(listener->collisions.front().self, shell.getComponent<engine::Collider>());
        EXPECT_NEAR(glm::length(listener->collisions.front().relativeVelocity), 20.0f, 0.5f);
        EXPECT_GT(listener->collisions.front().contacts.front().normal.x, 0.9f);
    }
}

TEST_F(ContactTest, TriggerEntersOncePerOverlapOnBothSidesAndDoesNotBlock) {
    auto& finish = engine.createEntity("Finish");
    finish.transform().setPosition({0.0f, 10.0f, 0.0f});
    auto& volume = finish.addComponent<engine::BoxCollider>();
    volume.setTrigger(true);
    // The volume is 1 deep along the car's path. In 100 steps, two seconds, the car travels 20 and
    // ends near z = 15, far beyond it.
    volume.setSize({4.0f, 4.0f, 1.0f});
    auto& finishListener = finish.addComponent<Listener>();

    auto& car = box("Car", {0.0f, 10.0f, -5.0f});
    car.setUseGravity(false);
    car.setVelocity({0.0f, 0.0f, 10.0f});
    auto& carListener = car.entity().addComponent<Listener>();

    steps(100);  // through the volume and well past it
    EXPECT_GT(car.transform().position().z, 10.0f) << "a trigger does not stop a body";
    ASSERT_EQ(carListener.triggers.size(), 1u);
    EXPECT_EQ(carListener.triggers.front(), &volume);
    ASSERT_EQ(finishListener.triggers.size(), 1u);
    EXPECT_EQ(finishListener.triggers.front(), car.entity().getComponent<engine::Collider>());
    EXPECT_TRUE(carListener.collisions.empty());

    // The jump puts the car back in front of the volume with its velocity kept, so it drives
    // through again without another push.
    car.transform().setPosition({0.0f, 10.0f, -5.0f});
    steps(100);
    EXPECT_EQ(carListener.triggers.size(), 2u) << "a second pass is a second overlap";
}

TEST_F(ContactTest, ASwitchedOffColliderNeitherCollidesNorTriggers) {
    auto& floor = ground();
    // Switched off before the crate exists, so nothing in the first fall may touch or report it.
    floor.setEnabled(false);
    auto& volume = engine.createEntity("Zone").addComponent<engine::BoxCollider>();
    volume.setTrigger(true);
    volume.setSize({4.0f, 4.0f, 4.0f});
    volume.transform().setPosition({0.0f, 3.0f, 0.0f});
    volume.setEnabled(false);

    auto& body = box("Crate", {0.0f, 5.0f, 0.0f});
    auto& listener = body.entity().addComponent<Listener>();
    // 60 steps are 1.2 s, a free fall of about 7, which takes the crate from 5 to just under -2.
    steps(60);
    EXPECT_LT(body.transform().position().y, -2.0f) << "fell through the switched-off floor";
    EXPECT_TRUE(listener.collisions.empty());
    EXPECT_TRUE(listener.triggers.empty());

    floor.setEnabled(true);
    volume.setEnabled(true);
    body.transform().setPosition({0.0f, 5.0f, 0.0f});
    // Moving the transform keeps the speed gained in the first fall, so it has to be cleared for
    // the second one to start from rest.
    body.setVelocity(glm::vec3(0.0f));
    // The volume now spans y from 1 to 5, so the crate overlaps it on the way down and then lands:
    // one trigger and one collision. Those counts also show that the first fall added none.
    steps(100);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(listener.collisions.size(), 1u);
    EXPECT_EQ(listener.triggers.size(), 1u);
}

TEST_F(ContactTest, NoticesMaySwitchOffMoveAndDestroyWhatTheyTouch) {
    auto& hammer = box("Hammer", {0.0f, 10.0f, -3.0f});
    hammer.setUseGravity(false);
    hammer.setVelocity({0.0f, 0.0f, 10.0f});
    auto& hammerListener = hammer.entity().addComponent<Listener>();
    auto& target = box("Target", {0.0f, 10.0f, 0.0f});
    target.setUseGravity(false);
    auto& targetListener = target.entity().addComponent<Listener>();

    int hammerNotices = 0;  // the listener goes with the hammer
    // Runs while the world is still handing out notices for this contact. It switches off the
    // target's collider, moves its body, makes it kinematic and destroys the hammer that is
    // listening, so the delivery must cope with either side changing or going away under it.
    hammerListener.onCollision = [&](const engine::Collision& collision) {
        ++hammerNotices;
        collision.collider->setEnabled(false);
        collision.rigidBody->transform().translate({0.0f, 0.0f, 100.0f});
        collision.rigidBody->setKinematic(true);
        engine.destroy(hammer.entity());
    };
    steps(30);

    EXPECT_EQ(hammerNotices, 1);
    // The hammer's notice came first, and by the target's turn its collider was off, so the second
    // half of the pair is skipped.
    EXPECT_TRUE(targetListener.collisions.empty())
        << "a collider switched off before its turn hears nothing";
    EXPECT_EQ(engine.find("Hammer"), nullptr);
    const glm::vec3 parked = target.transform().position();
    EXPECT_GT(parked.z, 100.0f) << "moved from inside the notice";
    steps(10);
    // Exact equality: the hit must leave no speed behind that would carry the kinematic body
    // onwards.
    EXPECT_EQ(target.transform().position(), parked) << "made kinematic inside the notice";

    // The world carries on: the target, without a collider, falls through a floor.
    target.setKinematic(false);
    target.setUseGravity(true);
    // The floor lies one unit below the target's centre. A box that landed on it would stay well
    // above 8, while 50 steps of free fall drop the target by about 5.
    ground(target.transform().position().y - 1.0f);
    steps(50);
    EXPECT_LT(target.transform().position().y, 8.0f);
}

}  // namespace
