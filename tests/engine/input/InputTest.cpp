/*
 * Drives the input module with injected key, touch, pointer and accelerometer events and checks
 * what a behaviour would read frame by frame. Injected events wait in a queue until the engine
 * runs a frame; the poll in that frame turns them into held, down and up states and touch phases.
 * An event that would hide an earlier one from the reader waits for the next frame, and those
 * queued behind it wait too. The key name table is tested by itself, without an engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;

class InputTest : public testing_support::EngineFixture {
protected:
    /// What a behaviour would see of one key in the current frame.
    struct KeyView {
        bool held;
        bool down;
        bool up;
        friend bool operator==(const KeyView&, const KeyView&) = default;
    };
    KeyView view(Key key) const {
        return {input.getKey(key), input.getKeyDown(key), input.getKeyUp(key)};
    }

    // The engine takes ownership and hands back a reference. The initializer can use engine
    // because the base class is constructed before this member.
    Input& input = engine.addModule(std::make_unique<Input>());
};

TEST(KeyNames, NamesMatchTheirKeysBothWays) {
    struct Case {
        std::string_view name;
        Key key;
    };
    const Case cases[] = {{"a", Key::A},
                          {"z", Key::Z},
                          {"0", Key::Digit0},
                          {"9", Key::Digit9},
                          {"space", Key::Space},
                          {"escape", Key::Escape},
                          {"return", Key::Return},
                          {"left", Key::Left},
                          {"down", Key::Down},
                          {"left shift", Key::LeftShift},
                          {"right alt", Key::RightAlt},
                          {"f1", Key::F1},
                          {"f11", Key::F11},
                          {"f12", Key::F12}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::keyFromName(c.name), c.key) << c.name;
        EXPECT_EQ(engine::keyName(c.key), c.name) << c.name;
    }
    // The round trip over the whole key range fails for a key without a name and for two keys that
    // share one, since a name can lead back to only one of them.
    for (int i = 0; i < engine::kKeyCount; ++i) {
        const auto key = static_cast<Key>(i);
        EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key) << "key " << i;
    }
    // Lookup is exact: case counts, a shift key must say which side, and a doubled space is not
    // forgiven.
    for (const std::string_view unknown : {"", "Escape", "shift", "f13", "left  shift"}) {
        EXPECT_FALSE(engine::keyFromName(unknown).has_value()) << "'" << unknown << "'";
    }
}

// State changes only at a poll, so code that reads a key twice within one frame gets the same
// answer.
TEST_F(InputTest, InjectedKeysChangeNothingBeforeTheNextPoll) {
    input.injectKey(Key::Space, true);
    EXPECT_EQ(view(Key::Space), (KeyView{false, false, false}));
    frames(1);
    EXPECT_EQ(view(Key::Space), (KeyView{true, true, false}));
}

// If press and release were both applied in one poll, the key would end up not held and the tap
// could be missed. The release is kept back, so the tap is held for exactly one frame.
TEST_F(InputTest, TapInOneFrameGoesDownThenUpOnTheNextFrame) {
    input.injectKey(Key::Escape, true);
    input.injectKey(Key::Escape, false);
    std::vector<KeyView> seen;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        seen.push_back(view(Key::Escape));
    }
    EXPECT_EQ(seen, (std::vector<KeyView>{
                        {true, true, false}, {false, false, true}, {false, false, false}}));
}

TEST_F(InputTest, HeldKeyGoesDownOnceAndRepeatsChangeNothing) {
    input.injectKey(Key::Up, true);
    frames(1);
    input.injectKey(Key::Up, true);  // a device's auto-repeat
    frames(1);
    EXPECT_EQ(view(Key::Up), (KeyView{true, false, false}));
    // A release for a key that is not held must not report an up, or a behaviour would see the end
    // of a press that never began.
    input.injectKey(Key::Down, false);  // released without a press
    frames(1);
    EXPECT_EQ(view(Key::Down), (KeyView{false, false, false}));
}

// The release of A cannot share a frame with its press, and B was pressed after that release.
// Letting B overtake it would change the order of the player's actions, so B goes down in the
// second frame.
TEST_F(InputTest, AnEventThatMustWaitHoldsBackTheEventsBehindIt) {
    input.injectKey(Key::A, true);
    input.injectKey(Key::A, false);
    input.injectKey(Key::B, true);
    frames(1);
    EXPECT_EQ(view(Key::A), (KeyView{true, true, false}));
    EXPECT_EQ(view(Key::B), (KeyView{false, false, false}));
    frames(1);
    EXPECT_EQ(view(Key::A), (KeyView{false, false, true}));
    EXPECT_EQ(view(Key::B), (KeyView{true, true, false}));
}

TEST_F(InputTest, TouchBeganMovedAndEndedInOneFrameShowsEachPhaseInTurn) {
    // The move is merged into the frame in which the touch begins, which still reports Began; only
    // the lift has to wait for a frame of its own.
    input.injectTouchDown(3, {10, 10});
    input.injectTouchMove(3, {14, 13});
    input.injectTouchUp(3, {20, 20});
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        const engine::Touch* t = input.findTouch(3);
        seen.push_back(!t ? "none"
                          : std::to_string(static_cast<int>(t->phase)) + "@" +
                                std::to_string(static_cast<int>(t->position.x)) + "," +
                                std::to_string(static_cast<int>(t->position.y)));
    }
    // Began (0) at the moved position, then Ended (3) where it lifted, then gone.
    EXPECT_EQ(seen, (std::vector<std::string>{"0@14,13", "3@20,20", "none"}));
}

TEST_F(InputTest, MovesAccumulateIntoOneDeltaPerFrameAndStopWhenStill) {
    input.injectTouchDown(1, {0, 0});
    frames(1);
    input.injectTouchMove(1, {5, 0});
    // The frame's delta runs from the last frame's position to the newest one: (5, 0) and then (0,
    // 8) add up to (5, 8).
    input.injectTouchMove(1, {5, 8});
    frames(1);
    const engine::Touch* t = input.findTouch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->deltaPosition, glm::vec2(5, 8));
    // A frame without events must clear the delta, or a finger at rest would seem to keep moving.
    frames(1);
    t = input.findTouch(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Stationary);
    EXPECT_EQ(t->deltaPosition, glm::vec2(0, 0));
}

TEST_F(InputTest, TouchZeroIsTheMouseAndMovesThePointerWhileUp) {
    // Id 0 moves the pointer even when it is not pressed, as a hovering mouse does, but it is
    // listed as a touch only after a press.
    input.injectTouchMove(0, {300, 200});
    frames(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(300, 200));
    input.injectTouchDown(0, {310, 210});
    frames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].id, 0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(310, 210));
}

TEST_F(InputTest, LiftWithoutAPressIsDropped) {
    input.injectTouchUp(5, {1, 1});
    // The key queued behind the stray lift shows that the lift is dropped and does not block the
    // queue.
    input.injectKey(Key::C, true);
    frames(1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.getKeyDown(Key::C));
}

TEST_F(InputTest, ScreenSizeBelowOnePixelIsRefused) {
    EXPECT_EQ(input.screenSize(), glm::ivec2(1280, 720));
    input.setScreenSize({1920, 1080});
    // One bad side refuses the whole size: the valid height is not taken over and 1920x1080 stays.
    input.setScreenSize({0, 1080});
    EXPECT_EQ(input.screenSize(), glm::ivec2(1920, 1080));
    EXPECT_TRUE(log.containsPart("screen size 0x1080 refused"));
}

TEST_F(InputTest, AccelerometerReadingAppliesOnTheNextPoll) {
    // Before a first reading the module reports one unit along negative z. The injected value
    // replaces it at the poll, not at the call.
    EXPECT_EQ(input.acceleration(), glm::vec3(0, 0, -1));
    input.injectAcceleration({0.5f, 0, -0.8f});
    EXPECT_EQ(input.acceleration(), glm::vec3(0, 0, -1));
    frames(1);
    EXPECT_EQ(input.acceleration(), glm::vec3(0.5f, 0, -0.8f));
}

}  // namespace
