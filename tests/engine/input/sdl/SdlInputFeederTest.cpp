/*
 * Feeds hand-made SDL events to the input feeder and checks what arrives in the engine's input
 * module. Events pass through the feeder's handle call into the module's queue, and a frame must
 * run before the tests read keys, touches or typed text. The cases cover text entry, the mouse as
 * a touch, and a gamepad whose stick and buttons hold the same engine keys as the keyboard. The
 * dead zone formula is also checked directly as a static function.
 */
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/input/sdl/SdlInputFeeder.hpp"
#include "support/EngineFixture.hpp"
#include "support/SdlMouse.hpp"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

/// The feeder on a window of SDL's off-screen driver, fed events as SDL would deliver them.
class SdlInputFeederTest : public testing_support::EngineFixture {
protected:
    // The driver variable has to be set before the video subsystem starts, because SDL picks its
    // driver then. With the off-screen driver the tests need no display.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        feeder = std::make_unique<engine::SdlInputFeeder>(input, window);
    }

    // Goes in the reverse order of SetUp: the feeder was built on the window, and the window
    // belongs to the video subsystem.
    void TearDown() override {
        feeder.reset();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void mouse(Uint32 type, int x, int y) {
        feeder->handle(testing_support::mouseEvent(type, x, y));
    }

    // Takes a stick position from -1 to 1 and scales it to SDL's 16-bit range, so 0.6 becomes
    // 19660. A value beyond 1 would not fit the Sint16.
    void axis(SDL_GameControllerAxis which, float value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = static_cast<Uint8>(which);
        event.caxis.value = static_cast<Sint16>(value * 32767.0f);
        feeder->handle(event);
    }

    void key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        feeder->handle(event);
    }

    engine::Input& input = engine.addModule(std::make_unique<engine::Input>());
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::SdlInputFeeder> feeder;
};

TEST_F(SdlInputFeederTest, TypedTextAndHeldBackspaceBecomeTheFramesTypedText) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // A two-byte UTF-8 letter followed by A. The literal is split because a hex escape takes in
    // every hex digit that follows, and A is one: unsplit, the escape would read as A9A.
    SDL_strlcpy(typed.text.text,
                "\xC3\xA9"
                "A",
                sizeof typed.text.text);
    feeder->handle(typed);
    key(SDL_SCANCODE_BACKSPACE, true);
    // Built by hand because key() leaves the repeat flag at 0. A repeat has to delete another
    // character here, although it does not press the key again.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    repeat.key.repeat = 1;
    feeder->handle(repeat);
    key(SDL_SCANCODE_RETURN, true);
    frames(1);
    // The press, its repeat, then Enter, in the order they came.
    EXPECT_EQ(input.typedText(),
              "\xC3\xA9"
              "A\b\b\n");
    // Typed text belongs to one frame; left in place, it would be entered twice.
    frames(1);
    EXPECT_EQ(input.typedText(), "");
}

TEST_F(SdlInputFeederTest, TheMouseIsTouchZeroWithYUpAndDeltas) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    frames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].id, 0);
    EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Began);
    // SDL counts rows from the top; the engine counts them from the bottom.
    EXPECT_FLOAT_EQ(input.touches()[0].position.x, 100.5f);
    // The position is the centre of the pixel: row 50 from the top lies at 50.5, which is 480 -
    // 50.5 = 429.5 from the bottom.
    EXPECT_FLOAT_EQ(input.touches()[0].position.y, kHeight - 50.5f);

    // Going from row 50 to row 40 is a move up the screen, so the y delta is +10.
    mouse(SDL_MOUSEMOTION, 130, 40);
    frames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touches()[0].deltaPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(input.touches()[0].deltaPosition.y, 10.0f);

    // The lifted touch stays listed for one frame as Ended, so that a behaviour can see it go, and
    // disappears in the next.
    mouse(SDL_MOUSEBUTTONUP, 130, 40);
    frames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Ended);
    frames(1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputFeederTest, TheStickSteersPastItsDeadZoneWithoutReleasingKeysTheKeyboardHolds) {
    struct Step {
        const char* what;
        float stick;
        bool keyboardRight;
        bool left;
        bool right;
    };
    // The steps run in order on one feeder, each starting from what the last one left held. The
    // sixth matters most: the stick returns to the centre and gives up Right, but the key must
    // stay down because the keyboard still holds it.
    const Step steps[] = {
        {"stick within the dead zone", 0.1f, false, false, false},
        {"stick leaning right", 0.6f, false, false, true},
        {"stick leaning left", -0.9f, false, true, false},
        {"keyboard holds right, stick centred", 0.0f, true, false, true},
        {"keyboard holds right, stick leans right and back", 0.8f, true, false, true},
        {"stick centred while the keyboard still holds right", 0.0f, true, false, true},
        {"everything let go", 0.0f, false, false, false},
    };
    for (const Step& step : steps) {
        key(SDL_SCANCODE_RIGHT, step.keyboardRight);
        axis(SDL_CONTROLLER_AXIS_LEFTX, step.stick);
        // Two frames, because a release and a press of the same key cannot show in one frame and
        // the later event waits for the next.
        frames(2);
        EXPECT_EQ(input.getKey(engine::Key::Left), step.left) << step.what;
        EXPECT_EQ(input.getKey(engine::Key::Right), step.right) << step.what;
    }
}

TEST_F(SdlInputFeederTest, RemappedButtonsHoldTheirNewKeysAndADeadZoneCanBeWidened) {
    auto button = [this](SDL_GameControllerButton which, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = static_cast<Uint8>(which);
        feeder->handle(event);
    };
    button(SDL_CONTROLLER_BUTTON_A, true);
    frames(2);
    ASSERT_TRUE(input.getKey(engine::Key::N)) << "A is nitrous until remapped";
    // The new table replaces the old one while A is still pressed. Without the release at this
    // point N would stay held, as A no longer maps to it.
    feeder->setButtonKeys({{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::Key::N}});
    frames(2);
    EXPECT_FALSE(input.getKey(engine::Key::N)) << "the remap lets go of what A held";
    // A fresh press shows that A has really lost its key, not just the hold it had during the
    // remap.
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_A, true);
    frames(2);
    EXPECT_FALSE(input.getKey(engine::Key::N));
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    frames(2);
    EXPECT_TRUE(input.getKey(engine::Key::N));
    feeder->setStickDeadZone(0.5f);
    // 0.4 lies inside the widened zone and must give exactly 0, while full travel must still give
    // exactly 1.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f);
    frames(2);
    EXPECT_EQ(feeder->gamepad().steer, 0.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    frames(2);
    EXPECT_EQ(feeder->gamepad().steer, 1.0f);
}

// The travel left after the dead zone is stretched over the full range, so steering starts from 0
// without a jump. With a zone of 0.15, 0.575 gives (0.575 - 0.15) / (1 - 0.15) = 0.5. The sign is
// kept, and a value right on the edge counts as inside.
TEST(SdlInputFeederDeadZone, RescalesTheTravelPastTheDeadZone) {
    struct Case {
        float value;
        float expected;
    };
    for (const Case c : {Case{0.1f, 0.0f}, Case{-0.15f, 0.0f}, Case{0.575f, 0.5f},
                         Case{-1.0f, -1.0f}, Case{1.0f, 1.0f}}) {
        EXPECT_NEAR(engine::SdlInputFeeder::applyDeadZone(c.value, 0.15f), c.expected, 1e-5f)
            << "value " << c.value;
    }
}

}  // namespace
