#include "engine/core/EngineModule.hpp"
#include "engine/store/StoreModule.hpp"
#include "support/EngineFixture.hpp"
#include "tests/engine/store/RawDatabase.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
namespace {

using testing::RawDatabase;
using testing::TestFolder;

// Stands for the modules that write at the end of a frame (adverts, game services): it writes a
// key, and looks at the file to see what of this frame another reader could already see.
class EndOfFrameWriter : public EngineModule {
public:
    explicit EndOfFrameWriter(const std::filesystem::path& file) : file_(file) {}

    void frameEnd(Engine& engine) override {
        engine.findModule<StoreModule>()->store().setInt(
            "EndOfFrame", static_cast<std::int32_t>(engine.clock().frameCount()));
        RawDatabase reader(file_);
        visibleBeforeCommit = reader.integer("SELECT count(*) FROM entries");
    }

    std::int64_t visibleBeforeCommit = -1;

private:
    std::filesystem::path file_;
};

class StoreModuleTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        writer = &engine.addModule(std::make_unique<EndOfFrameWriter>(file));
        engine.addModule(std::make_unique<StoreModule>(Store::open(file)));
        engine.scenes().add(0, "First", [](Engine&) {});
        engine.scenes().add(1, "Second", [](Engine& e) {
            e.findModule<StoreModule>()->store().setInt("SceneBuilt", 1);
        });
        engine.loadScene(0);
        frames(2);
    }

    TestFolder folder;
    std::filesystem::path file = folder.path() / "profile.db";
    EndOfFrameWriter* writer = nullptr;
};

// A crash between two transactions of one frame would keep half of it.
TEST_F(StoreModuleTest, AFrameThatSwitchesSceneIsOneTransaction) {
    RawDatabase reader(file);
    const std::int64_t before = reader.integer("SELECT count(*) FROM entries");
    engine.findModule<StoreModule>()->store().setInt("BeforeSwitch", 1);
    engine.loadScene(1);
    frames(1);
    EXPECT_EQ(writer->visibleBeforeCommit, before) << "part of the frame was committed early";
    EXPECT_EQ(reader.integer("SELECT count(*) FROM entries WHERE key IN"
                             " ('BeforeSwitch', 'SceneBuilt', 'EndOfFrame')"),
              3);
    EXPECT_EQ(std::filesystem::file_size(file.native() + "-wal"), 0u)
        << "the scene load is still followed by a checkpoint";
}

// The checkpoint's disk syncs belong to the load behind the bar, not to the switch or to the new
// scene's first frames.
TEST_F(StoreModuleTest, ABackgroundLoadCheckpointsInOneOfItsOwnFramesNotAtTheSwitch) {
    const auto wal = [this] { return std::filesystem::file_size(file.native() + "-wal"); };
    engine.findModule<StoreModule>()->store().setInt("BeforeLoad", 1);
    frames(1);
    ASSERT_GT(wal(), 0u);

    const auto load = engine.loadSceneAsync(1);
    ASSERT_EQ(load->stepCount(), 1u);
    frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(wal(), 0u) << "the load's own frame ends with the checkpoint";

    frames(1);
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_GT(wal(), 0u) << "the switch checkpointed again";
    RawDatabase reader(file);
    EXPECT_EQ(reader.integer("SELECT count(*) FROM entries WHERE key = 'SceneBuilt'"), 1);
}

}  // namespace
}  // namespace engine
