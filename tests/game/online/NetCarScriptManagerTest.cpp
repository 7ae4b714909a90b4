/*
 * Tests how one player's car is mirrored on another player's device. Two headless engines join the
 * same room on the relay; the owner instantiates a car, the viewer's session builds a copy from
 * the same prefab, and poses then flow from owner to viewer while both are pumped. The tests check
 * that the copy loses its collisions and camera and follows the received pose, and that foreign
 * poses on the owner's car and malformed updates on the copy move nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/online/NetCarScriptManager.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "support/RelayFixture.hpp"

namespace net = platform::netplay;

namespace {

/// A car as the duel sees it: a body with colliders (one on a child), a view, the sync component
/// and a "TPS Camera".
void registerCar(engine::Engine& engine) {
    // Gravity is off so that the body does not fall and the exact position checks hold. The two
    // box colliders and the camera are what the replica test counts: two colliders and one object
    // disabled.
    engine.prefabs().add("Car", [](engine::Engine& e) -> engine::Entity& {
        auto& car = e.createEntity("Car");
        car.addComponent<engine::BoxCollider>();
        car.addComponent<engine::RigidBody>().setUseGravity(false);
        e.createEntity("Bumper", &car).addComponent<engine::BoxCollider>();
        e.createEntity("TPS Camera", &car);
        car.addComponent<game::NetView>();
        car.addComponent<game::NetCarScriptManager>();
        return car;
    });
}

// One player's headless game. Both devices add the prefab to the engine and its name to the
// session, because a car instantiated on one is built again on the other.
struct Device {
    explicit Device(const net::ConnectionSettings& relay) : engine(5) {
        engine.addModule(std::make_unique<engine::Physics>());
        session = &engine.addModule(std::make_unique<game::NetworkSession>(engine, relay));
        engine.scenes().add(2, "Race",
                            [](engine::Engine& e) { e.createEntity("KV_Spawn Location"); });
        registerCar(engine);
        session->registerNetworkPrefab("Car");
        engine.loadFirstScene(2);
    }
    engine::Engine engine;
    game::NetworkSession* session = nullptr;
};

class NetCarScriptManagerTest : public testing_support::RelayFixture {
protected:
    void SetUp() override {
        RelayFixture::SetUp();
        owner_ = std::make_unique<Device>(relayConnection());
        viewer_ = std::make_unique<Device>(relayConnection());
        pumps(owner_->engine);
        pumps(viewer_->engine);
        connectAll({&owner_->session->client(), &viewer_->session->client()});
        // The name is published before the car exists, so it is there when the viewer's copy gets
        // its label.
        ASSERT_TRUE(
            owner_->session->client().setLocalPlayerProperties({{"Name", std::string("Ann")}}));
        seat(owner_->session->client(), viewer_->session->client());
        own_ = owner_->session->instantiate("Car", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(own_, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return replica() != nullptr; }));
        frame();
    }
    // Null until the copy arrives, which lets SetUp poll on it; a car already marked for
    // destruction does not count.
    [[nodiscard]] engine::Entity* replica() const {
        for (engine::Entity* e : viewer_->engine.entities()) {
            if (e->name() == "Car(Clone)" && !e->pendingDestroy()) {
                return e;
            }
        }
        return nullptr;
    }

    std::unique_ptr<Device> owner_;
    std::unique_ptr<Device> viewer_;
    engine::Entity* own_ = nullptr;
};

TEST_F(NetCarScriptManagerTest, AReplicaCannotCollideAndGlidesToTheOwnersPose) {
    engine::Entity* copy = replica();
    auto* sync = copy->getComponent<game::NetCarScriptManager>();
    EXPECT_TRUE(sync->isReplica());
    EXPECT_FALSE(own_->getComponent<game::NetCarScriptManager>()->isReplica());
    EXPECT_EQ(sync->disablingColliders.size(), 2U);
    for (auto* collider : {copy->getComponent<engine::Collider>(),
                           copy->findChild("Bumper")->getComponent<engine::Collider>()}) {
        EXPECT_FALSE(collider->enabled()) << "a replica never collides";
    }
    EXPECT_EQ(copy->getComponent<engine::RigidBody>()->constraints(),
              engine::RigidBodyConstraints::FreezeAll);
    ASSERT_EQ(sync->disabledObjects.size(), 1U);
    EXPECT_EQ(sync->disabledObjects[0].get(), copy->findChild("TPS Camera"));
    ASSERT_NE(copy->findChild("PlayerName"), nullptr) << "the owner's name rides above the car";

    // The received position is a target kept apart from the transform, so the test waits for the
    // target first and then lets one viewer frame close the gap.
    own_->transform().setPosition({4.0f, 0.5f, 30.0f});
    ASSERT_TRUE(pumpUntil([&] { return sync->position == glm::vec3(4.0f, 0.5f, 30.0f); }));
    // A frame of a tenth of a second or more lands exactly on the received pose.
    viewer_->engine.frame(0.1);
    EXPECT_EQ(copy->transform().position(), glm::vec3(4.0f, 0.5f, 30.0f));
}

TEST_F(NetCarScriptManagerTest, TheOwnersCarIgnoresPosesAndMalformedUpdatesChangeNothing) {
    auto* ownSync = own_->getComponent<game::NetCarScriptManager>();
    own_->transform().setPosition({1.0f, 2.0f, 3.0f});
    // A well-formed pose, read as if it had come from the network. The 0.2 second frame below is
    // long enough for a replica to land on it, so a car that stays put has ignored it.
    net::Stream foreign({net::Vec3{50, 0, 0}, net::Quat{}, net::Vec3{}});
    ownSync->serialize(foreign, false);
    frame(0.2);
    EXPECT_EQ(own_->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));

    auto* sync = replica()->getComponent<game::NetCarScriptManager>();
    const glm::vec3 before = sync->position;
    struct Case {
        const char* name;
        std::vector<net::Value> values;
    };
    // The first case starts with a valid position, so 9, 9, 9 would show up if values were applied
    // before the whole update was checked.
    const std::vector<Case> cases{
        {"missing values", {net::Vec3{9, 9, 9}}},
        {"wrong order", {net::Quat{}, net::Vec3{9, 9, 9}, net::Vec3{}}},
        {"wrong type", {std::int32_t{9}, net::Quat{}, net::Vec3{}}},
    };
    for (const auto& c : cases) {
        net::Stream stream(c.values);
        sync->serialize(stream, false);
        EXPECT_EQ(sync->position, before) << c.name;
    }
}

}  // namespace
