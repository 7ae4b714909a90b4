/*
 * Tests how networked objects are created, held back, streamed and removed between two headless
 * games. Alice and Bob have an engine and a session of their own and share a room on the relay; a
 * car instantiated in one session appears in the other as a replica once the matching scene is
 * loaded. The remaining tests cover the pace of pose streams, the pace of a connected run, and the
 * removal of replicas when their owner destroys them or leaves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/Engine.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "support/RelayFixture.hpp"

namespace net = platform::netplay;

namespace {

/// Counts the poses its owner writes and keeps the last one read.
struct PoseStream : engine::Behaviour, net::StreamObserver {
    int written = 0;
    int read = 0;
    // One call serves both directions: the stream takes the pose when writing and fills it when
    // reading, and the flag picks the counter.
    void serialize(net::Stream& stream, bool writing) override {
        net::Vec3 at{transform().position().x, 0, 0};
        stream.serialize(at);
        ++(writing ? written : read);
    }
};

/// A car-like prefab: a network view observing one stream component.
void registerCar(engine::Engine& engine) {
    engine.prefabs().add("Car", [](engine::Engine& e) -> engine::Entity& {
        auto& car = e.createEntity("Car");
        auto& view = car.addComponent<game::NetView>();
        // Links the component to the view; the view finds what it has to stream through this list.
        view.observed.push_back(&car.addComponent<PoseStream>());
        return car;
    });
}

/// One headless game: an engine with two scenes (1 and 2) and its network session.
struct Device {
    explicit Device(const net::ConnectionSettings& relay) : engine(7) {
        session = &engine.addModule(std::make_unique<game::NetworkSession>(engine, relay));
        for (int index : {1, 2}) {
            engine.scenes().add(index, "Scene" + std::to_string(index),
                                [](engine::Engine& e) { e.createEntity("Ground"); });
        }
        registerCar(engine);
        session->registerNetworkPrefab("Car");
        engine.loadFirstScene(1);
    }
    [[nodiscard]] std::vector<engine::Entity*> cars() const {
        std::vector<engine::Entity*> found;
        for (engine::Entity* e : engine.entities()) {
            // A destroyed entity can stay listed for a while, so those marked for removal are
            // skipped.
            if (e->name() == "Car(Clone)" && !e->pendingDestroy()) {
                found.push_back(e);
            }
        }
        return found;
    }
    engine::Engine engine;
    game::NetworkSession* session = nullptr;
};

class NetworkSessionTest : public testing_support::RelayFixture {
protected:
    void SetUp() override {
        RelayFixture::SetUp();
        alice_ = std::make_unique<Device>(relayConnection());
        bob_ = std::make_unique<Device>(relayConnection());
        pumps(alice_->engine);
        pumps(bob_->engine);
        connectAll({&alice_->session->client(), &bob_->session->client()});
        // Alice comes first and becomes actor 1, the owner number checked on Bob's side.
        seat(alice_->session->client(), bob_->session->client());
    }

    std::unique_ptr<Device> alice_;
    std::unique_ptr<Device> bob_;
};

TEST_F(NetworkSessionTest, AnInstanceMadeDuringTheOthersSceneLoadIsBuiltInTheNewScene) {
    // Bob is on his way into scene 2 when Alice's car, made there, reaches him.
    const auto slowLoad = bob_->engine.loadSceneAsync(2);
    // Thirty empty steps stretch the load over many frames, leaving time for Alice's car to arrive
    // in the middle of it.
    for (int step = 0; step < 30; ++step) {
        slowLoad->addStep([] {});
    }
    alice_->engine.loadScene(2);
    frame();
    engine::Entity* own = alice_->session->instantiate("Car", {3, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->getComponent<game::NetView>()->isMine());
    // The instance is neither dropped nor built at once; it stays in this count until Bob's scene
    // 2 is in place.
    ASSERT_TRUE(pumpUntil([&] { return bob_->session->heldCount() == 1; }));
    EXPECT_TRUE(bob_->cars().empty()) << "built in the scene that is about to go";

    ASSERT_TRUE(pumpUntil([&] { return bob_->engine.activeSceneIndex() == 2; }));
    frame();
    ASSERT_EQ(bob_->cars().size(), 1U);
    auto* replica = bob_->cars().front()->getComponent<game::NetView>();
    EXPECT_FALSE(replica->isMine());
    EXPECT_EQ(replica->ownerActor(), 1);
    EXPECT_EQ(bob_->session->heldCount(), 0U);
}

TEST_F(NetworkSessionTest, AnInstanceForASceneNotLoadedHereWaitsForIt) {
    alice_->engine.loadScene(2);
    frame();
    ASSERT_NE(alice_->session->instantiate("Car", {}, glm::quat(1, 0, 0, 0)), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bob_->session->heldCount() == 1; }));
    // Ten more frames show that the held instance is released by the scene change and not by time
    // passing.
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_TRUE(bob_->cars().empty()) << "built in the menu, not in the race";
    bob_->engine.loadScene(2);
    frame();
    EXPECT_EQ(bob_->cars().size(), 1U);
}

TEST_F(NetworkSessionTest, StreamsGoAtTwentyPerSecondOfGameTime) {
    engine::Entity* own = alice_->session->instantiate("Car", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(own, nullptr);
    auto* stream = own->getComponent<PoseStream>();
    // Writes made while instantiating are left out of the count.
    const int before = stream->written;
    // Three simulated seconds run in far less real time.
    for (int i = 0; i < 180; ++i) {
        frame();
    }
    // 180 frames of 1/60 second are 3 seconds, so 20 a second gives 60; one either way covers
    // where the interval falls.
    EXPECT_NEAR(stream->written - before, 60, 1);
    ASSERT_EQ(bob_->cars().size(), 1U);
    // Looser than 60 because the last updates may still be on their way through the relay.
    EXPECT_GT(bob_->cars().front()->getComponent<PoseStream>()->read, 40);
}

TEST_F(NetworkSessionTest, AConnectedHeadlessRunKeepsToRealTime) {
    const auto start = std::chrono::steady_clock::now();
    // Half a second of game time for each device.
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 30 frames stand for 0.5 seconds of game time; 0.45 leaves a margin while still failing a run
    // that does not wait.
    EXPECT_GE(real, 0.45) << "a duel would flood the relay and outrun the opponent";
}

TEST_F(NetworkSessionTest, AReplicaGoesWhenItsOwnerDestroysItOrLeaves) {
    engine::Entity* first = alice_->session->instantiate("Car", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bob_->cars().size() == 1; }));
    // Destroyed through the engine and not the session, so the session has to notice and tell the
    // room.
    alice_->engine.destroy(*first);
    ASSERT_TRUE(pumpUntil([&] { return bob_->cars().empty(); }));

    ASSERT_NE(alice_->session->instantiate("Car", {}, glm::quat(1, 0, 0, 0)), nullptr);
    engine::Entity* bobsCar = bob_->session->instantiate("Car", {}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(bobsCar, nullptr);
    // Both devices now hold their own car and a copy of the other's, so what disappears next can
    // be told apart.
    ASSERT_TRUE(pumpUntil([&] { return bob_->cars().size() == 2 && alice_->cars().size() == 2; }));
    ASSERT_TRUE(alice_->session->client().leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return bob_->cars().size() == 1; }));
    EXPECT_EQ(bob_->cars().front(), bobsCar) << "the leaver's car went, Bob's own stays";
    ASSERT_EQ(alice_->cars().size(), 1U) << "Alice keeps her own car, and only it";
    EXPECT_FALSE(log.containsPart("relay: disconnected"));
}

}  // namespace
