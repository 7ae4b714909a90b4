/*
 * Runs the save notice against a profile file on disk whose writes can be made to fail. Each
 * simulated race frame changes a value so that the store has something to save, and the tests then
 * read the banner text and count the error lines. The failure is switched on and off in mid-race,
 * which takes the notice from silence to a warning, to a recovery message and back to silence.
 */
#include "engine/store/StoreModule.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/SaveNotice.hpp"
#include "support/EngineFixture.hpp"
#include "tests/engine/store/FaultyVfs.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game {
namespace {

class SaveNoticeTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        {
            auto profile = engine::Store::open(file);
            profile->setInt("Currency", 123456);
        }
        engine.addModule(std::make_unique<engine::UiSystem>(engine));
        store = &engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::open(file)))
                     .store();
        // The notice takes a reference to the store, so the store module has to be added first.
        engine.addModule(std::make_unique<SaveNotice>(*store));
        engine.scenes().add(0, "Race", [](engine::Engine&) {});
        engine.loadScene(0);
    }

    // Frames of a race: the score changes every frame.
    void raceFrames(int count) {
        for (int i = 0; i < count; ++i) {
            store->setInt("Currency", store->getInt("Currency") + 1);
            frames(1);
        }
    }

    // Gives an empty string both when the banner does not exist and when it has no text.
    [[nodiscard]] std::string notice() {
        auto* text = engine.find("SaveNotice/Banner/Text");
        return text != nullptr ? engine::UiSystem::textOf(*text).value_or("") : "";
    }

    [[nodiscard]] int errorLines() const {
        int count = 0;
        for (const auto& record : log.records()) {
            count += record.level == engine::LogLevel::Error ? 1 : 0;
        }
        return count;
    }

    engine::testing::TestFolder folder;
    std::filesystem::path file = folder.path() / "profile.db";
    engine::testing::FaultyVfs vfs;
    engine::Store* store = nullptr;
};

TEST_F(SaveNoticeTest, NothingIsShownWhileSavingWorks) {
    raceFrames(120);
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(SaveNoticeTest, AReadOnlyProfileIsToldOnceOnScreenAndItsRecoveryToo) {
    raceFrames(10);
    vfs.failWrites(SQLITE_READONLY);
    raceFrames(122);
    EXPECT_EQ(notice(), SaveNotice::kNotSaving);
    EXPECT_EQ(errorLines(), 1) << "one line, not one a frame";

    vfs.failWrites(0);
    // Saving is not tried again at once after a failure; this many changed frames are enough for a
    // retry to succeed.
    raceFrames(engine::Store::kRetryCommits);
    EXPECT_EQ(notice(), SaveNotice::kSavingAgain);
    EXPECT_TRUE(log.containsPart("works again"));
    seconds(SaveNotice::kSavingAgainSeconds + 0.1);
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(errorLines(), 1);
    // Reads the file through a second store. The sum includes the 122 changes made while writes
    // failed, so they must reach the disk after recovery.
    EXPECT_EQ(engine::Store::open(folder.path() / "profile.db")->getInt("Currency"),
              123456 + 10 + 122 + engine::Store::kRetryCommits);
}

}  // namespace
}  // namespace game
