/*
 * Runs drag commands through the script runner and watches what the engine's input reports.
 * DragTest::play() parses a source text, connects the touch and drag hooks to the UI and advances
 * one frame at a time until the script ends. PointerLog, a behaviour on an entity, records touch 0
 * during those same frames, so a test can compare the whole press, move and release sequence.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/app/Script.hpp"
#include "engine/app/ScriptRunner.hpp"
#include "engine/core/Behaviour.hpp"

namespace {

/// Notes touch 0's phase and movement every frame it is down.
class PointerLog : public engine::Behaviour {
public:
    struct Entry {
        engine::TouchPhase phase;
        glm::vec2 delta;
    };
    std::vector<Entry> entries;

protected:
    void update() override {
        // Frames in which touch 0 does not exist leave no entry.
        if (const auto* touch = engine().findModule<engine::Input>()->findTouch(0)) {
            entries.push_back({touch->phase, touch->deltaPosition});
        }
    }
};

class DragTest : public testing_support::UiFixture {
protected:
    std::optional<std::string> play(const std::string& source) {
        std::string error;
        auto script = engine::Script::parse(source, "drag.txt", error);
        if (!script) {
            // Parse errors and run failures come back alike; nullopt means the script ran through.
            return error;
        }
        engine::AutomationHooks hooks;
        hooks.touch = [this](float x, float y, bool down, std::string& why) {
            return ui.touch({x, y}, down, why);
        };
        hooks.dragTo = [this](float x, float y, std::string& why) {
            return ui.dragTo({x, y}, why);
        };
        engine::ScriptRunner runner(std::move(*script), engine, nullptr, hooks);
        while (runner.advance()) {
            frames(1);
        }
        return runner.failure();
    }
};

TEST_F(DragTest, ADragMovesThePressedPointerOneStepAFrameThenReleases) {
    auto& pointerLog = engine.createEntity("Log").addComponent<PointerLog>();
    // The way is 200 to the right and 100 up, as script y counts down from the top; over 4 frames
    // that is 50 and 25 each.
    ASSERT_EQ(play("drag 100 200 300 100 4\nframes 1\n"), std::nullopt);
    using P = engine::TouchPhase;
    // One Began, four Moved and one Ended.
    ASSERT_EQ(pointerLog.entries.size(), 6u);
    EXPECT_EQ(pointerLog.entries[0].phase, P::Began);
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(pointerLog.entries[i].phase, P::Moved) << i;
        // 50 reference pixels right and 25 up a frame; the screen is the reference size.
        EXPECT_NEAR(pointerLog.entries[i].delta.x, 50.0f, 1e-3f) << i;
        EXPECT_NEAR(pointerLog.entries[i].delta.y, 25.0f, 1e-3f) << i;
    }
    EXPECT_EQ(pointerLog.entries[5].phase, P::Ended);
}

TEST_F(DragTest, MalformedOrOffScreenDragsFailTheirLine) {
    // Too few numbers, zero frames and a word in place of a number.
    for (const char* bad : {"drag 1 2 3\n", "drag 1 2 3 4 0\n", "drag a 2 3 4\n"}) {
        const auto failure = play(bad);
        ASSERT_TRUE(failure) << bad;
        EXPECT_NE(failure->find("usage: drag X1 Y1 X2 Y2 [FRAMES]"), std::string::npos) << *failure;
    }
    // Well formed, but x is negative, so the message is about the position and not the usage.
    const auto off = play("drag -5 10 100 100\n");
    ASSERT_TRUE(off);
    EXPECT_NE(off->find("off the screen"), std::string::npos) << *off;
}

}  // namespace
