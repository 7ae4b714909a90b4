/*
 * Checks how scenes are registered, loaded and replaced, and how prefabs and path lookups work. A
 * load is only a request: the old scene lives on until the end of a frame, then the new one is
 * built and its components get their awake once all of it exists. A background load first works
 * through steps gathered from modules and from the scene, one in each frame. The fixture enters
 * scene 0 before every test, so its "bootObject" shows whether the old scene is still up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.hpp"
#include "engine/core/SceneLoad.hpp"
#include "support/EngineFixture.hpp"

namespace {

class SceneTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine.scenes().add(0, "Boot", [](engine::Engine& e) { e.createEntity("bootObject"); });
        engine.scenes().add(1, "MainMenu", [this](engine::Engine& e) {
            auto& finder = e.createEntity("finder").addComponent<PeerFinder>();
            // Set after addComponent, which works because awake is held back until the builder has
            // returned; run any earlier, it would write through a null pointer.
            finder.found = &foundPeerInAwake;
            e.createEntity("peer");  // created after the finder, still there for its awake
        });
        engine.loadScene(0);
        // The load takes effect at the end of a frame, so one must run before a test starts.
        frames(1);
    }

    struct PeerFinder : engine::Behaviour {
        bool* found = nullptr;
        void awake() override { *found = engine().find("peer") != nullptr; }
    };

    bool foundPeerInAwake = false;
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameButKeepsSurvivors) {
    auto& keeper = engine.createEntity("keeper");
    engine.keepAcrossLoads(keeper);
    std::vector<std::string> loaded;
    engine.sceneLoaded.subscribe([&](int index, const std::string& name) {
        loaded.push_back(std::to_string(index) + name);
    });

    engine.loadScene(1);
    EXPECT_NE(engine.find("bootObject"), nullptr);  // not before the frame ends
    frames(1);
    EXPECT_EQ(engine.find("bootObject"), nullptr);
    EXPECT_NE(engine.find("keeper"), nullptr);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(loaded, (std::vector<std::string>{"1MainMenu"}));
    // The finder was created before its peer, so finding it shows that awake waited for the whole
    // scene.
    EXPECT_TRUE(foundPeerInAwake);
}

// The steps run one a frame while the old scene goes on; the progress is the share of them done,
// the old scene sees it full for a frame, and the switch comes at the end of that frame.
TEST_F(SceneTest, BackgroundLoadRunsItsStepsOneAFrameWithTheProgressOfThoseDone) {
    struct StepModule : engine::EngineModule {
        std::vector<std::string>* ran = nullptr;
        // Called when a background load begins, so that a module can add its own work to the steps
        // of the scene.
        void sceneLoadStarted(engine::Engine&, engine::SceneLoad& load) override {
            load.addStep([this] { ran->push_back("module"); });
        }
    };
    std::vector<std::string> ran;
    engine.addModule(std::make_unique<StepModule>()).ran = &ran;
    engine.scenes().add(
        2, "Race",
        [&ran](engine::Engine& e) {
            ran.push_back("build");
            e.createEntity("raceObject");
        },
        [&ran](engine::Engine&, engine::SceneLoad& load) {
            for (const char* step : {"meshes", "textures", "car"}) {
                // The name is captured by value because the step runs in a later frame, long after
                // the loop variable is gone.
                load.addStep([&ran, step] { ran.push_back(step); });
            }
        });

    auto load = engine.loadSceneAsync(2);
    // One step from the module and three from the scene, all gathered before the first frame.
    // Building the scene is not counted as a step.
    ASSERT_EQ(load->stepCount(), 4u);
    struct Seen {
        float progress;
        std::size_t stepsRun;
        bool bootSceneUp;
    };
    std::vector<Seen> seen;
    while (!load->isDone()) {
        // Noted before each frame, so entry n shows the state after n frames: entry 1 has one step
        // of four done, 0.25. Entry 4 has all four done with the old scene still up, and the frame
        // after it makes the switch.
        seen.push_back({load->progress(), ran.size(), engine.find("bootObject") != nullptr});
        frames(1);
    }
    const std::vector<float> progress{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_EQ(seen.size(), progress.size());
    for (std::size_t frame = 0; frame < seen.size(); ++frame) {
        EXPECT_FLOAT_EQ(seen[frame].progress, progress[frame]) << "frame " << frame;
        EXPECT_EQ(seen[frame].stepsRun, frame) << "frame " << frame;
        EXPECT_TRUE(seen[frame].bootSceneUp) << "frame " << frame;
    }
    // The module's step comes before those of the scene, and the build comes last, with the
    // switch.
    EXPECT_EQ(ran, (std::vector<std::string>{"module", "meshes", "textures", "car", "build"}));
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_NE(engine.find("raceObject"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadWithoutStepsSwitchesAtTheEndOfItsFirstFrame) {
    auto load = engine.loadSceneAsync(1);
    // With no steps at all the progress counts as full from the start, so the first frame already
    // switches.
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
    engine.loadScene(42);
    frames(1);
    // A refused load leaves the current scene in place.
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_TRUE(log.contains("Scene 42 is not in the build"));
}

TEST_F(SceneTest, PrefabsInstantiateAsClonesAwakeOnceBuilt) {
    struct ChildCounter : engine::Behaviour {
        std::size_t childrenAtAwake = 0;
        // Counting the children here shows whether awake waited for the prefab's builder, which
        // adds the camera after this component.
        void awake() override { childrenAtAwake = entity().children().size(); }
    };
    engine.prefabs().add("2-BMW-1.18", [](engine::Engine& e) -> engine::Entity& {
        auto& root = e.createEntity("2-BMW-1.18");
        root.addComponent<ChildCounter>();
        e.createEntity("TPS Camera", &root);
        return root;
    });
    engine::Entity* car = engine.instantiate("2-BMW-1.18", glm::vec3(1, 2, 3));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "2-BMW-1.18(Clone)");
    EXPECT_EQ(car->getComponent<ChildCounter>()->childrenAtAwake, 1u);
    EXPECT_EQ(car->transform().position(), glm::vec3(1, 2, 3));
    // The path starts with the name of the clone, since the root was renamed from that of its
    // prefab.
    EXPECT_EQ(engine.find("2-BMW-1.18(Clone)/TPS Camera"), car->child(0));
    EXPECT_EQ(engine.instantiate("missing"), nullptr);
    EXPECT_TRUE(log.contains("No prefab named missing"));
}

TEST_F(SceneTest, PathLookupsSeeInactiveEntitiesOnlyWhenAsked) {
    auto& canvas = engine.createEntity("Canvas");
    auto& results = engine.createEntity("Results", &canvas);
    engine.createEntity("Title", &results);
    // Only the middle entity is switched off. The title's own flag stays on, yet a plain find
    // misses it because a parent is inactive.
    results.setActive(false);
    EXPECT_EQ(engine.find("Canvas/Results/Title"), nullptr);
    // Ends the test on null, because the next line calls a method on the result.
    ASSERT_NE(engine.findByPath("Canvas/Results/Title", true), nullptr);
    EXPECT_EQ(engine.findByPath("Canvas/Results/Title", true)->path(), "Canvas/Results/Title");
}

}  // namespace
