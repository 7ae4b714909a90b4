#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/app/Script.hpp"
#include "engine/app/ScriptRunner.hpp"

namespace {

using engine::Button;
using engine::Entity;
using engine::UiSystem;

/// A menu as a player meets it: a bottom row button half covered by a popup that has a close
/// button of its own, on a 1280x720 canvas (top-left origin in the script's numbers).
class TapTest : public testing_support::UiFixture {
protected:
    TapTest() {
        // Career spans x 100..400 and, from the top, y 600..680.
        recordingButton("Career", canvasEntity, {100, 40}, {300, 80});
        // The popup covers x 250..650, y 300..640 from the top: the right half of Career.
        auto& popup = element("Popup", canvasEntity, {250, 80}, {400, 340});
        popup.addComponent<engine::Image>();
        // Close spans x 500..600, y 320..370 from the top.
        recordingButton("Close", popup, {250, 270}, {100, 50});
    }

    Button& recordingButton(const std::string& name, Entity& parent, glm::vec2 min,
                            glm::vec2 size) {
        Button& b = button(name, parent, min, size);
        b.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    /// Plays `source` to its end; returns the failure, if any.
    std::optional<std::string> play(const std::string& source) {
        std::string error;
        auto script = engine::Script::parse(source, "tap.txt", error);
        EXPECT_TRUE(script) << error;
        if (!script) {
            return error;
        }
        engine::AutomationHooks hooks;
        hooks.tap = [this](float x, float y, std::string& why) { return ui.tap({x, y}, why); };
        hooks.touch = [this](float x, float y, bool down, std::string& why) {
            return ui.touch({x, y}, down, why);
        };
        engine::ScriptRunner runner(std::move(*script), engine, nullptr, hooks);
        while (runner.advance()) {
            frames(1);
        }
        return runner.failure();
    }

    /// A script and the buttons it must click, in order.
    struct TapCase {
        const char* name;
        const char* script;
        std::vector<std::string> clicks;
    };

    void expectClicks(const std::vector<TapCase>& cases) {
        for (const TapCase& c : cases) {
            clicks.clear();
            EXPECT_EQ(play(c.script), std::nullopt) << c.name;
            EXPECT_EQ(clicks, c.clicks) << c.name;
        }
    }

    std::vector<std::string> clicks;
};

TEST_F(TapTest, ATapGoesToWhatIsDrawnOnTopAtThatPoint) {
    expectClicks({
        {"the uncovered half of the button", "tap 150 640\n", {"Career"}},
        {"the covered half reaches the popup, not the button", "tap 350 640\n", {}},
        {"the popup's own button", "tap 550 345\n", {"Close"}},
        {"empty screen", "tap 900 100\n", {}},
        // Reference pixels count from the top: 640 from the top is 80 from the bottom.
        {"the same x from the bottom misses", "tap 150 80\n", {}},
    });
}

TEST_F(TapTest, TheScriptGoesOnOnlyAfterTheClickHasRun) {
    engine::Entity& popup = *engine.findByPath("Canvas/Popup", false);
    clicks.clear();
    // Closing the popup uncovers Career; the second tap must see it gone.
    engine.findByPath("Canvas/Popup/Close", false)->getComponent<Button>()->addListener([&popup] {
        popup.setActive(false);
    });
    EXPECT_EQ(play("tap 550 345\ntap 350 640\n"), std::nullopt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "Career"}));
}

TEST_F(TapTest, ReferencePixelsScaleWithTheScreen) {
    input.setScreenSize({2560, 1440});
    clicks.clear();
    EXPECT_EQ(play("tap 150 640\ntap 550 345\n"), std::nullopt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Career", "Close"}));
}

// On a 4:3 screen the canvas is taller than the reference: the elements keep their distance from
// the bottom edge they are anchored to, and a point of a 1280x720 script follows them there.
TEST_F(TapTest, OnATallerScreenATapFindsTheElementWhereItsAnchorsPutIt) {
    input.setScreenSize({1024, 768});
    expectClicks({
        {"the bottom button", "tap 150 640\n", {"Career"}},
        {"the popup's button", "tap 550 345\n", {"Close"}},
        {"the covered half still reaches the popup", "tap 350 640\n", {}},
        {"empty screen", "tap 900 100\n", {}},
    });
}

TEST_F(TapTest, ATapOffTheScreenFailsTheLine) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"frames 1\ntap 1280 10\n",
         "tap.txt:2: tap 1280 10: the point lies off the screen of 1280x720"},
        {"tap 10 -1\n", "tap.txt:1: tap 10 -1: the point lies off the screen of 1280x720"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c.script), std::optional<std::string>(c.failure)) << c.script;
    }
}

TEST_F(TapTest, MalformedTapIsRefusedBeforeTheRun) {
    for (const char* source : {"tap 10\n", "tap ten 20\n", "tap 1 2 long\n", "tap 1 2 3 4\n"}) {
        std::string error;
        EXPECT_FALSE(engine::Script::parse(source, "tap.txt", error)) << source;
        EXPECT_EQ(error, "tap.txt:1: usage: tap X Y [SECONDS]") << source;
    }
}

TEST_F(TapTest, AHeldTapRestsUntilItsSecondsHavePassed) {
    clicks.clear();
    // A finger on Career for half a second: held while the script waits, clicked on the lift.
    bool heldMidway = false;
    std::string error;
    auto script = engine::Script::parse("tap 150 640 0.5\n", "tap.txt", error);
    ASSERT_TRUE(script) << error;
    engine::AutomationHooks hooks;
    hooks.touch = [this](float x, float y, bool down, std::string& why) {
        return ui.touch({x, y}, down, why);
    };
    engine::ScriptRunner runner(std::move(*script), engine, nullptr, hooks);
    const double start = engine.clock().realtimeSinceStartup();
    while (runner.advance()) {
        frames(1);
        const double now = engine.clock().realtimeSinceStartup() - start;
        if (now > 0.25 && now < 0.4) {
            heldMidway = input.touchCount() == 1 && clicks.empty();
        }
    }
    EXPECT_TRUE(heldMidway) << "the finger rests on the button while the seconds run";
    EXPECT_EQ(clicks, (std::vector<std::string>{"Career"}));
    EXPECT_GE(engine.clock().realtimeSinceStartup() - start, 0.5);
}

TEST_F(TapTest, DescribedRectanglesAreReferencePixelsFromTheTopLeft) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
    };
    // The same layout on any screen reads back in the same reference pixels.
    for (const Case& c : {Case{"reference screen", {1280, 720}}, Case{"double", {2560, 1440}}}) {
        input.setScreenSize(c.screen);
        std::vector<std::string> lines;
        for (const auto& info : UiSystem::describe(engine)) {
            const glm::ivec4 r(glm::round(info.rect));
            lines.push_back(info.path + " " + std::to_string(r.x) + " " + std::to_string(r.y) +
                            " " + std::to_string(r.z) + " " + std::to_string(r.w));
        }
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Canvas 0 0 1280 720",
                             "Canvas/Career 100 600 300 80",
                             "Canvas/Popup 250 300 400 340",
                             "Canvas/Popup/Close 500 320 100 50",
                         }))
            << c.name;
    }
}

}  // namespace
