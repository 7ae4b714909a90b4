/*
 * Checks when the engine calls the hooks of components and in what order, through creation,
 * frames, switching on and off, and destruction. Recorder components write their calls into one
 * journal, which a test clears after its setup and then compares whole, so an extra call fails as
 * surely as a missing one. Hooks for awake, enabling and disabling run inside the call that causes
 * them, unless a construction scope holds them back; start and the updates need a frame. Messages
 * and routines are checked with counters instead of the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.hpp"
#include "support/EngineFixture.hpp"

namespace {

using testing_support::Recorder;
using Journal = std::vector<std::string>;

// The journal must outlive the engine, whose teardown still runs onDisable and onDestroy.
struct JournalHolder {
    Journal journal;
};

// The order of the bases matters: they are destroyed in reverse, so the fixture with its engine
// goes first and the journal last.
class LifecycleTest : public JournalHolder, public testing_support::EngineFixture {};

TEST_F(LifecycleTest, CreatedActiveEntityAwakesAndEnablesEachComponentInOrder) {
    auto& e = engine.createEntity("car");
    // The entity is already active, so both hooks of "a" run before this call returns and before
    // "b" exists.
    e.addComponent<Recorder>(journal, "a");
    e.addComponent<Recorder>(journal, "b");
    EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
}

TEST_F(LifecycleTest, ConstructionScopeAwakesOnlyOnceTheWholeHierarchyExists) {
    {
        // Leaving the block ends the scope and lets the held hooks run, parent before child.
        engine::Engine::ConstructionScope scope(engine);
        auto& root = engine.createEntity("root");
        root.addComponent<Recorder>(journal, "root");
        auto& child = engine.createEntity("child", &root);
        child.addComponent<Recorder>(journal, "child");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (Journal{"root.awake", "root.onEnable", "child.awake", "child.onEnable"}));
}

TEST_F(LifecycleTest, OneFrameRunsHooksInFrameOrder) {
    auto& e = engine.createEntity("car");
    e.addComponent<Recorder>(journal, "a");
    // Drops the awake and onEnable of the setup, leaving only what the frame itself calls.
    journal.clear();
    // 0.045 s of real time holds two fixed steps of 0.02 s.
    engine.frame(0.045);
    // Start comes before the first fixed step, not just before update. The 0.005 s left after two
    // steps is too short for a third.
    EXPECT_EQ(journal,
              (Journal{"a.start", "a.fixedUpdate", "a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, AwakeThatDisablesSkipsOnEnableAndUpdates) {
    auto& e = engine.createEntity("car");
    // On an active entity awake would run inside addComponent, before the flag on the next line
    // could be set.
    e.setActive(false);
    e.addComponent<Recorder>(journal, "a").disableInAwake = true;
    e.setActive(true);
    frames(1);
    EXPECT_EQ(journal, (Journal{"a.awake"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationAwakesThoseThatNeverRan) {
    auto& root = engine.createEntity("root");
    root.addComponent<Recorder>(journal, "root");
    auto& child = engine.createEntity("child", &root);
    // Switched off before its recorder is added, so the child has not had its awake when the root
    // is switched on again.
    child.setActive(false);
    child.addComponent<Recorder>(journal, "child");
    journal.clear();

    root.setActive(false);
    // The child was never enabled, so it gets no onDisable either.
    EXPECT_EQ(journal, (Journal{"root.onDisable"}));
    journal.clear();

    child.setActive(true);  // parent still inactive: nothing runs
    EXPECT_TRUE(journal.empty());
    root.setActive(true);
    // The root had its awake at creation and is only enabled again; the child gets its first awake
    // now, followed by onEnable.
    EXPECT_EQ(journal, (Journal{"root.onEnable", "child.awake", "child.onEnable"}));
}

TEST_F(LifecycleTest, ReactivationMarksTheWholeSubtreeActiveBeforeAnyOnEnable) {
    // Notes, in each hook, how many active wheels its car can find below it.
    struct Seeker : engine::Behaviour {
        explicit Seeker(Journal& j) : journal(&j) {}
        Journal* journal;
        std::string label = "car";
        void onEnable() override { note("onEnable"); }
        void onDisable() override { note("onDisable"); }
        void note(const char* hook) {
            // The lookup passes over wheels that are inactive in the hierarchy, so the count shows
            // which flags were already set when the hook ran.
            const auto wheels = entity().getComponentsInChildren<Recorder>().size();
            journal->push_back(label + "." + hook + " sees " + std::to_string(wheels));
        }
    };
    auto& car = engine.createEntity("car");
    car.addComponent<Seeker>(journal);
    auto& body = engine.createEntity("body", &car);
    engine.createEntity("wheelFront", &body).addComponent<Recorder>(journal, "front");
    engine.createEntity("wheelRear", &body).addComponent<Recorder>(journal, "rear");
    auto& spare = engine.createEntity("spare", &car);
    spare.setActive(false);  // stays inactive: its own flag is off
    spare.addComponent<Recorder>(journal, "spare");
    car.setActive(false);
    journal.clear();

    car.setActive(true);
    // The car's hook runs before those of its wheels and still finds both, so the subtree was
    // marked beforehand. The spare would have made it 3.
    EXPECT_EQ(journal, (Journal{"car.onEnable sees 2", "front.onEnable", "rear.onEnable"}));
    EXPECT_FALSE(spare.activeInHierarchy());
    journal.clear();

    car.setActive(false);
    // The same holds the other way: the wheels already count as inactive in the car's onDisable,
    // though their own hooks come later.
    EXPECT_EQ(journal, (Journal{"car.onDisable sees 0", "front.onDisable", "rear.onDisable"}));
}

TEST_F(LifecycleTest, AnOnEnableThatSwitchesAChildOffKeepsItsHooksFromRunning) {
    struct Hider : engine::Behaviour {
        engine::Entity* hidden = nullptr;
        void onEnable() override {
            // The hook first runs inside addComponent, when no child has been set yet, hence the
            // test for null.
            if (hidden) {
                hidden->setActive(false);
            }
        }
    };
    auto& root = engine.createEntity("root");
    auto& hider = root.addComponent<Hider>();
    auto& child = engine.createEntity("child", &root);
    child.addComponent<Recorder>(journal, "child");
    hider.hidden = &child;
    root.setActive(false);
    journal.clear();

    // The root's onEnable comes first and switches the child off before its turn. The child then
    // gets neither onEnable nor a matching onDisable.
    root.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    // The message is evaluated only when the check fails, which means the journal has an entry, so
    // front() is never called on an empty one.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(LifecycleTest, StartRunsOnceBeforeTheFirstUpdateEvenAfterReenabling) {
    auto& e = engine.createEntity("car");
    auto& r = e.addComponent<Recorder>(journal, "a");
    // Disabled before its first frame, so start has to wait until the component is enabled again.
    r.setEnabled(false);
    frames(1);
    r.setEnabled(true);
    frames(2);
    e.setActive(false);
    e.setActive(true);
    frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.start"), 1);
    const auto firstStart = std::find(journal.begin(), journal.end(), "a.start");
    const auto firstUpdate = std::find(journal.begin(), journal.end(), "a.update");
    EXPECT_LT(firstStart, firstUpdate);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Destroyer : engine::Behaviour {
        engine::Entity* victim = nullptr;
        // Destroys the victim while the updates of the frame are under way, which is why the
        // removal has to wait.
        void update() override { engine().destroy(*victim); }
    };
    auto& victim = engine.createEntity("victim");
    victim.addComponent<Recorder>(journal, "v");
    auto& child = engine.createEntity("child", &victim);
    child.addComponent<Recorder>(journal, "c");
    auto& killer = engine.createEntity("killer").addComponent<Destroyer>();
    killer.victim = &victim;
    // These references report whether the entities still exist; the plain references above must
    // not be used once the frame has destroyed them.
    engine::Ref<engine::Entity> victimRef(&victim);
    engine::Ref<engine::Entity> childRef(&child);
    journal.clear();

    frames(1);
    EXPECT_FALSE(victimRef.alive());
    EXPECT_FALSE(childRef.alive());
    EXPECT_EQ(engine.find("victim"), nullptr);
    // The victim still updated in its last frame (it sits before the killer), then went with its
    // child: onDisable for both, then onDestroy for both.
    const Journal tail(journal.end() - 4, journal.end());
    EXPECT_EQ(tail, (Journal{"v.onDisable", "c.onDisable", "v.onDestroy", "c.onDestroy"}));
}

TEST_F(LifecycleTest, MessagesReachHandlersOfTheEntityAndBroadcastReachesChildren) {
    struct Listener : engine::Behaviour {
        int calls = 0;
        void awake() override {
            onMessage("ChangeLines", [this](const std::any&) { ++calls; });
        }
    };
    auto& car = engine.createEntity("car");
    auto& own = car.addComponent<Listener>();
    auto& wheel = engine.createEntity("wheel", &car);
    auto& child = wheel.addComponent<Listener>();

    car.sendMessage("ChangeLines");
    // A message without a handler is ignored.
    car.sendMessage("NoSuchMessage");
    EXPECT_EQ(own.calls, 1);
    EXPECT_EQ(child.calls, 0);
    // A broadcast includes the entity it is sent from: the car's count goes from 1 to 2 and the
    // wheel's from 0 to 1.
    car.broadcastMessage("ChangeLines");
    EXPECT_EQ(own.calls, 2);
    EXPECT_EQ(child.calls, 1);
}

TEST_F(LifecycleTest, RoutinesOfADestroyedBehaviourAreNeverResumed) {
    struct Looper : engine::Behaviour {
        // Points to a counter in the test, which can still be read after the behaviour is gone.
        int* ticks = nullptr;
        engine::Routine loop() {
            for (;;) {
                ++*ticks;
                co_await engine::nextFrame();
            }
        }
        // Start waits for a frame, so the pointer set after addComponent is in place before the
        // loop uses it. In onEnable it would still be null.
        void start() override { startRoutine(loop()); }
    };
    int ticks = 0;
    auto& e = engine.createEntity("looper");
    e.addComponent<Looper>().ticks = &ticks;
    frames(3);
    const int before = ticks;
    engine.destroy(e);
    frames(3);
    EXPECT_EQ(ticks, before + 1);  // it ran in the frame of the destroy, never after
}

TEST_F(LifecycleTest, DeactivationEndsRoutines) {
    struct Looper : engine::Behaviour {
        int ticks = 0;
        engine::Routine loop() {
            for (;;) {
                ++ticks;
                co_await engine::nextFrame();
            }
        }
        void onEnable() override { startRoutine(loop()); }
    };
    auto& e = engine.createEntity("looper");
    auto& looper = e.addComponent<Looper>();
    frames(2);
    e.setActive(false);
    const int held = looper.ticks;
    frames(3);
    EXPECT_EQ(looper.ticks, held);
    e.setActive(true);  // onEnable starts a fresh routine
    // No frame has run since the switch: starting a routine runs it at once up to its first wait,
    // which adds one tick.
    EXPECT_EQ(looper.ticks, held + 1);
}

}  // namespace
