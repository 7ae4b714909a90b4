/*
 * Checks how stored graphics settings reach the render world and how a first start picks a preset
 * by timing frames. Tests write keys to an in-memory store, run a frame and read the resulting
 * quality from the world. Measuring also needs gather after each frame and a tagged camera, which
 * drawnFrames and addCamera supply. One test builds its own engine, because it passes the options
 * a callback that receives the chosen level.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/RenderWorld.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "template/options/GraphicsOptions.hpp"

namespace options_test {
namespace {

using engine::RenderQuality;
using racing::GraphicsOptions;
using Level = RenderQuality::Level;

/// The game's order: the render model, the store, then the options just before drawing.
class GraphicsOptionsTest : public testing_support::EngineFixture {
protected:
    GraphicsOptionsTest()
        : world(engine.addModule(std::make_unique<engine::RenderWorld>(engine))),
          store(testing_support::addInMemoryStore(engine)),
          options(engine.addModule(std::make_unique<GraphicsOptions>())) {}

    /// Frames as a windowed run draws them: the backend gathers after the options.
    void drawnFrames(int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            world.gather();
        }
    }

    // Turns later frames into ones that draw a scene, which is what lets the measurement begin.
    void addCamera() {
        auto& camera = engine.createEntity("Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
    }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says, so these three declarations set the module order.
    engine::RenderWorld& world;
    engine::Store& store;
    GraphicsOptions& options;
};

TEST_F(GraphicsOptionsTest, TheStoredPresetAndSwitchesApplyFromTheNextFrame) {
    struct Case {
        const char* name;
        int preset;
        int bloom;  // -1: not stored
        int hqLights;
        int lensFlare;
        float scale;
        bool expectBloom;
        bool expectHq;
        bool expectFlare;
    };
    const Case cases[] = {
        {"low, its own switches", 0, -1, -1, -1, 0.5f, false, false, false},
        {"medium, its own switches", 1, -1, -1, -1, 0.75f, false, true, true},
        {"high, its own switches", 2, -1, -1, -1, 1.0f, true, true, true},
        {"low with every switch on", 0, 1, 1, 1, 0.5f, true, true, true},
        {"high with every switch off", 2, 0, 0, 0, 1.0f, false, false, false},
        {"a switch stored as 7 is off", 2, 7, 1, 1, 1.0f, false, true, true},
        {"above the last preset: high", 9, -1, -1, -1, 1.0f, true, true, true},
        {"below the first preset: low", -3, -1, -1, -1, 0.5f, false, false, false},
    };
    for (const Case& c : cases) {
        store.setInt("GraphicsQuality", c.preset);
        // All cases share one store, so each switch is either written or deleted here; otherwise a
        // value from the case before would carry over. The first pair fixes the element type for
        // the two braced ones after it.
        for (const auto& [key, value] :
             {std::pair{"Bloom", c.bloom}, {"HQLights", c.hqLights}, {"LensFlare", c.lensFlare}}) {
            if (value < 0) {
                store.deleteKey(key);
            } else {
                store.setInt(key, value);
            }
        }
        // A single frame has to be enough for changed keys to take effect.
        frames(1);
        const RenderQuality& q = world.quality();
        EXPECT_FLOAT_EQ(q.sceneScale, c.scale) << c.name;
        EXPECT_EQ(q.bloom, c.expectBloom) << c.name;
        EXPECT_EQ(q.hqLights, c.expectHq) << c.name;
        EXPECT_EQ(q.lensFlare, c.expectFlare) << c.name;
        EXPECT_EQ(world.gather().quality, q) << c.name << ": the frame a backend draws carries it";
    }
}

TEST_F(GraphicsOptionsTest, AStrayPresetIsNamedOnceInTheLogWhileItStays) {
    store.setInt("GraphicsQuality", 5);
    // Three frames with the same stray value must give one line, so the message depends on the
    // value changing and not on the frame.
    frames(3);
    EXPECT_EQ(log.count("Graphics quality 5 is no preset; drawing at high"), 1);
    store.setInt("GraphicsQuality", 1);
    frames(1);
    store.setInt("GraphicsQuality", 5);
    frames(1);
    EXPECT_EQ(log.count("Graphics quality 5 is no preset; drawing at high"), 2)
        << "named again after a good value in between";
}

TEST_F(GraphicsOptionsTest, FrameCostsPickThePresetAtTheThresholds) {
    // The limits belong to the better preset: exactly 9.0 ms is still high and exactly 22.0 ms
    // still medium, while 9.1 and 22.1 fall to the next one down.
    const std::pair<double, Level> cases[] = {
        {1.0, Level::High},    {9.0, Level::High}, {9.1, Level::Medium},
        {22.0, Level::Medium}, {22.1, Level::Low}, {200.0, Level::Low},
    };
    for (const auto& [millis, level] : cases) {
        EXPECT_EQ(GraphicsOptions::presetFor(millis), level) << millis << " ms";
    }
}

TEST_F(GraphicsOptionsTest,
       AFirstStartMeasuresFramesThatDrawASceneThenStoresAPresetAndItsSwitches) {
    // This is more than a whole measurement takes, so the missing key shows that frames without a
    // camera were not counted.
    drawnFrames(GraphicsOptions::kWarmUpFrames + GraphicsOptions::kTimedFrames + 5);
    EXPECT_FALSE(store.hasKey("GraphicsQuality")) << "frames without a scene tell nothing";
    EXPECT_EQ(world.quality(), RenderQuality::preset(Level::High)) << "high while measuring";

    addCamera();
    // The full warm-up and timing are run again, with one frame to spare, because nothing counted
    // before the camera existed.
    drawnFrames(GraphicsOptions::kWarmUpFrames + GraphicsOptions::kTimedFrames + 1);
    ASSERT_TRUE(store.hasKey("GraphicsQuality"));
    // The result depends on the speed of the machine running the test, so any of the three presets
    // is accepted and the switches are compared with whichever was chosen. The fallback of -1
    // would show up as a missing key.
    const int preset = store.getInt("GraphicsQuality", -1);
    ASSERT_GE(preset, 0);
    ASSERT_LE(preset, 2);
    const RenderQuality chosen = RenderQuality::preset(static_cast<Level>(preset));
    EXPECT_EQ(store.getInt("Bloom", -1), chosen.bloom ? 1 : 0);
    EXPECT_EQ(store.getInt("HQLights", -1), chosen.hqLights ? 1 : 0);
    EXPECT_EQ(store.getInt("LensFlare", -1), chosen.lensFlare ? 1 : 0);
    EXPECT_TRUE(log.containsPart("ms of CPU a frame at the high preset"));

    store.setInt("GraphicsQuality", 0);
    drawnFrames(200);
    EXPECT_EQ(store.getInt("GraphicsQuality", -1), 0) << "a stored preset is never measured over";
}

TEST(GraphicsOptionsKeeperTest, AKeeperGetsTheFirstStartsChoiceInPlaceOfTheStore) {
    engine::LogCapture log;
    // The fixture is not used here, since it already adds options that have no callback.
    engine::Engine engine(3);
    auto& world = engine.addModule(std::make_unique<engine::RenderWorld>(engine));
    auto& store = testing_support::addInMemoryStore(engine);
    std::vector<Level> kept;
    engine.addModule(
        std::make_unique<GraphicsOptions>([&kept](Level level) { kept.push_back(level); }));
    auto& camera = engine.createEntity("Camera");
    camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    // Runs for three times the length of a measurement. The store's key stays absent throughout,
    // so the options themselves must remember that they have chosen, or the callback would fire
    // again.
    for (int i = 0; i < 3 * (GraphicsOptions::kWarmUpFrames + GraphicsOptions::kTimedFrames); ++i) {
        engine.frame(1.0 / 60.0);
        world.gather();
    }
    EXPECT_EQ(kept.size(), 1u) << "chosen once a run";
    EXPECT_FALSE(store.hasKey("GraphicsQuality")) << "the keeper decides how it is stored";
}

TEST_F(GraphicsOptionsTest, StoringAPresetWritesItsSwitches) {
    GraphicsOptions::storePreset(store, Level::Low);
    EXPECT_EQ(store.getInt("GraphicsQuality", -1), 0);
    EXPECT_EQ(store.getInt("Bloom", -1), 0);
    EXPECT_EQ(store.getInt("HQLights", -1), 0);
    EXPECT_EQ(store.getInt("LensFlare", -1), 0);
    // Every value is already stored as 0 from the low preset, so this also shows that existing
    // switches are overwritten and not just filled in when absent.
    GraphicsOptions::storePreset(store, Level::High);
    EXPECT_EQ(store.getInt("GraphicsQuality", -1), 2);
    EXPECT_EQ(store.getInt("Bloom", -1), 1);
    EXPECT_EQ(store.getInt("HQLights", -1), 1);
    EXPECT_EQ(store.getInt("LensFlare", -1), 1);
}

}  // namespace
}  // namespace options_test
