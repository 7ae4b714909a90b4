/*
 * Checks how keys, touches and tilt turn into a VehicleInput, and what the controller does with
 * the input it gets. Tests inject raw events into the engine's input module, run a frame, then
 * either call readDriverInput() through read() or look at a car's controller after steps(). The
 * stored ControllerType selects on-screen buttons, tilt or neither, and a DriverControls module
 * carries remapped keys and driving options. An override set on the controller takes the place of
 * the driver's input until it is cleared.
 */
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "VehicleFixture.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/vehicle/DriverBindings.hpp"
#include "platform/vehicle/DriverInput.hpp"
#include "platform/vehicle/VehicleTouchControls.hpp"

namespace {

using engine::Key;
using platform::vehicle::VehicleController;
using platform::vehicle::VehicleInput;
using platform::vehicle::VehicleTouchControls;

class InputTest : public vehicle_test::VehicleFixture {
protected:
    // Runs no frame itself, so callers run one between injecting an event and reading.
    VehicleInput read() const { return platform::vehicle::readDriverInput(engine); }

    /// A finger resting on the middle of `button`, from the next frame on.
    void touch(int finger, const engine::Entity& button) {
        // The button must carry a RectTransform, and its screen rectangle must be laid out
        // already; that is why tests run a frame between creating the controls and touching them.
        const auto* rect = button.getComponent<engine::RectTransform>();
        input.injectTouchDown(finger, rect->screenRect().center());
    }
};

TEST_F(InputTest, KeysDriveSteerAndSwitch) {
    struct Case {
        Key key;
        std::function<bool(const VehicleInput&)> expected;
    };
    // Each check looks only at the fields its key matters to. Up and Down also require the
    // opposite pedal to stay at 0, and N must not press the throttle by itself.
    const Case cases[] = {
        {Key::Up, [](const VehicleInput& in) { return in.throttle == 1.0f && in.brake == 0.0f; }},
        {Key::W, [](const VehicleInput& in) { return in.throttle == 1.0f; }},
        {Key::Down, [](const VehicleInput& in) { return in.brake == 1.0f && in.throttle == 0.0f; }},
        {Key::S, [](const VehicleInput& in) { return in.brake == 1.0f; }},
        {Key::Left, [](const VehicleInput& in) { return in.steer == -1.0f; }},
        {Key::A, [](const VehicleInput& in) { return in.steer == -1.0f; }},
        {Key::Right, [](const VehicleInput& in) { return in.steer == 1.0f; }},
        {Key::D, [](const VehicleInput& in) { return in.steer == 1.0f; }},
        {Key::Space, [](const VehicleInput& in) { return in.handbrake; }},
        {Key::N, [](const VehicleInput& in) { return in.nitrous && in.throttle == 0.0f; }},
        {Key::H, [](const VehicleInput& in) { return in.horn; }},
        {Key::L, [](const VehicleInput& in) { return in.highBeamToggle; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::keyName(c.key)));
        input.injectKey(c.key, true);
        frames(1);
        EXPECT_TRUE(c.expected(read()));
        input.injectKey(c.key, false);
        frames(1);
        // The key is let go and read again before the next case, so no key is still held when
        // another one is tested.
        const VehicleInput released = read();
        EXPECT_EQ(released.throttle + released.brake + released.steer, 0.0f);
        EXPECT_FALSE(released.handbrake || released.nitrous || released.horn ||
                     released.highBeamToggle);
    }
}

TEST_F(InputTest, HighBeamKeyFlipsTheBeamsOncePerPressAndOnlyWithControl) {
    VehicleController& controller = car();
    input.injectKey(Key::L, true);
    steps(3);
    EXPECT_TRUE(controller.highBeamHeadlightsOn()) << "held for three frames, flipped once";
    input.injectKey(Key::L, false);
    // The release needs a step of its own, so that the next key-down counts as a new press.
    steps(1);
    input.injectKey(Key::L, true);
    steps(1);
    EXPECT_FALSE(controller.highBeamHeadlightsOn());
    input.injectKey(Key::L, false);
    controller.setCanControl(false);
    steps(1);
    input.injectKey(Key::L, true);
    steps(1);
    // The second press left the beams off, so a press that got through without control would show
    // here as on.
    EXPECT_FALSE(controller.highBeamHeadlightsOn());
}

TEST_F(InputTest, OnScreenButtonsSteerAndPedalTogether) {
    VehicleTouchControls& controls = VehicleTouchControls::create(engine);
    frames(1);
    touch(1, *controls.steerLeftButton());
    touch(2, *controls.gasButton());
    frames(1);
    VehicleInput in = read();
    EXPECT_EQ(in.steer, -1.0f);
    EXPECT_EQ(in.throttle, 1.0f);
    // Finger 1 lifts and finger 3 lands in the same frame, while finger 2 is left alone; fingers
    // are told apart by their number.
    input.injectTouchUp(1, {0.0f, 0.0f});
    touch(3, *controls.brakeButton());
    frames(1);
    in = read();
    EXPECT_EQ(in.steer, 0.0f) << "the steering finger lifted";
    EXPECT_EQ(in.brake, 1.0f);
    // Both pedals read 1 together: braking on screen does not cancel a gas finger that is still
    // down.
    EXPECT_EQ(in.throttle, 1.0f) << "the gas finger still rests";
}

TEST_F(InputTest, TiltSteeringReplacesTheSteeringButtonsButKeepsThePedals) {
    // Stored before the controls are created, so they come up in tilt mode; the switch back at the
    // end tests a change while they live.
    store.setInt("ControllerType", 1);
    VehicleTouchControls& controls = VehicleTouchControls::create(engine);
    frames(1);
    EXPECT_FALSE(controls.steerLeftButton()->activeSelf());
    EXPECT_FALSE(controls.steerRightButton()->activeSelf());
    EXPECT_TRUE(controls.gasButton()->activeSelf());
    // This finger rests through every tilt below, so the throttle must stay at 1 whatever the
    // steering does.
    touch(1, *controls.gasButton());
    struct Tilt {
        float sideways;
        float low;
        float high;
    };
    // Bounds for the steer value, equal where it must be exact. A tilt of 0.03 is too small to
    // steer at all, 0.5 already gives full lock, and -0.25 gives a partial steer to the left.
    const Tilt tilts[] = {{0.0f, 0.0f, 0.0f},
                          {0.03f, 0.0f, 0.0f},
                          {0.5f, 1.0f, 1.0f},
                          {0.9f, 1.0f, 1.0f},
                          {-0.25f, -0.6f, -0.3f}};
    for (const Tilt& t : tilts) {
        SCOPED_TRACE("tilt " + std::to_string(t.sideways));
        input.injectAcceleration({t.sideways, 0.0f, -0.9f});
        frames(1);
        const VehicleInput in = read();
        EXPECT_GE(in.steer, t.low);
        EXPECT_LE(in.steer, t.high);
        EXPECT_EQ(in.throttle, 1.0f);
    }
    store.setInt("ControllerType", 0);
    frames(1);
    EXPECT_TRUE(controls.steerLeftButton()->activeSelf()) << "buttons are back";
}

TEST_F(InputTest, ControlTypesShowTheirOnScreenControls) {
    struct Case {
        int stored;
        bool steering;
        bool pedals;
        bool tilt;
    };
    // Keys drive in every type; an unknown type reads as on-screen buttons.
    const Case cases[] = {{0, true, true, false},   {1, false, true, true},
                          {2, false, false, false}, {3, false, false, false},
                          {9, true, true, false},   {-1, true, true, false}};
    // One set of controls lives through all the cases, so each is a live switch from the one
    // before: going from 3 to 9 must bring back every hidden button.
    VehicleTouchControls& controls = VehicleTouchControls::create(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE("ControllerType " + std::to_string(c.stored));
        store.setInt("ControllerType", c.stored);
        frames(1);
        EXPECT_EQ(controls.steerLeftButton()->activeSelf(), c.steering);
        EXPECT_EQ(controls.steerRightButton()->activeSelf(), c.steering);
        EXPECT_EQ(controls.gasButton()->activeSelf(), c.pedals);
        EXPECT_EQ(controls.brakeButton()->activeSelf(), c.pedals);
        EXPECT_EQ(controls.nitrousButton()->activeSelf(), c.pedals);
        EXPECT_EQ(platform::vehicle::tiltSteeringChosen(engine), c.tilt);
    }
}

TEST_F(InputTest, TheOnScreenControlsHideWhileTimeStandsStill) {
    VehicleTouchControls& controls = VehicleTouchControls::create(engine);
    frames(1);
    touch(1, *controls.nitrousButton());
    frames(1);
    // Shows that the finger works first, so the later false can be put down to the stopped time
    // and not to a missed touch.
    EXPECT_TRUE(read().nitrous);
    engine.clock().setTimeScale(0.0f);
    // A frame still runs at time scale 0, and the controls must hide during it although game time
    // does not advance.
    frames(1);
    EXPECT_FALSE(controls.gasButton()->activeSelf());
    EXPECT_FALSE(read().nitrous) << "a finger on a hidden button drives nothing";
}

TEST_F(InputTest, RemappedKeysDriveAndTheOldKeysNoLonger) {
    auto& controls = engine.addModule(std::make_unique<platform::vehicle::DriverControls>());
    auto bindings = platform::vehicle::DriverBindings::defaults();
    // Slot 0 of Gas held Up, so this replaces it, and Up must no longer drive below.
    ASSERT_TRUE(bindings.bind(platform::vehicle::DriveAction::Gas, 0, Key::G));
    EXPECT_FALSE(bindings.bind(platform::vehicle::DriveAction::Brake, 0, Key::G))
        << "a key drives one action only";
    // Handed over after the refused bind, so the checks that follow also show that G did not end
    // up on the brake.
    controls.setBindings(bindings);
    input.injectKey(Key::Up, true);
    frames(1);
    EXPECT_EQ(read().throttle, 0.0f);
    input.injectKey(Key::Up, false);
    input.injectKey(Key::G, true);
    frames(1);
    EXPECT_EQ(read().throttle, 1.0f);
    EXPECT_EQ(read().brake, 0.0f);
}

TEST_F(InputTest, SensitivityScalesSteeringAndAutoAccelerateGivesWayToTheBrake) {
    auto& controls = engine.addModule(std::make_unique<platform::vehicle::DriverControls>());
    auto bindings = platform::vehicle::DriverBindings::defaults();
    bindings.steeringSensitivity = 0.5f;
    bindings.autoAccelerate = true;
    controls.setBindings(bindings);
    store.setInt("ControllerType", 1);
    input.injectAcceleration({0.2f, 0.0f, -0.9f});
    frames(1);
    const VehicleInput tilted = read();
    // The expected value comes from tiltSteer() itself, so this checks only the scaling by 0.5 and
    // not the shape of the tilt curve.
    EXPECT_NEAR(tilted.steer, 0.5f * platform::vehicle::tiltSteer({0.2f, 0.0f, -0.9f}), 1e-5f);
    EXPECT_EQ(tilted.throttle, 1.0f) << "no pedal held";
    input.injectKey(Key::Down, true);
    frames(1);
    // Automatic throttle drops to 0 under braking, unlike a gas button held by a finger, which
    // keeps its 1 beside the brake.
    EXPECT_EQ(read().throttle, 0.0f);
    EXPECT_EQ(read().brake, 1.0f);
}

TEST(DriverBindingsTest, BindingMovesAKeyWithinItsActionAndRefusesBadSlots) {
    using platform::vehicle::DriveAction;
    auto b = platform::vehicle::DriverBindings::defaults();
    // W already belongs to Gas, so this is a move and not a conflict; its old slot must empty, or
    // one key would fill both.
    EXPECT_TRUE(b.bind(DriveAction::Gas, 0, Key::W)) << "W moves from the second slot";
    EXPECT_EQ(b.slots(DriveAction::Gas)[0], Key::W);
    EXPECT_FALSE(b.slots(DriveAction::Gas)[1].has_value());
    EXPECT_EQ(b.actionOf(Key::Up), std::nullopt) << "the replaced key is free";
    // Valid slots are 0 and 1, and these two calls try the nearest values outside. G is free in
    // the defaults, so only the slot can be the reason for refusal.
    EXPECT_FALSE(b.bind(DriveAction::Gas, 2, Key::G));
    EXPECT_FALSE(b.bind(DriveAction::Gas, -1, Key::G));
}

TEST_F(InputTest, ADriverProgramOverridesTheKeysUntilItLetsGo) {
    VehicleController& controller = car();
    // Up stays held to the end of the test, so the throttle can come back after the override
    // without a new press.
    input.injectKey(Key::Up, true);
    steps(1);
    EXPECT_EQ(controller.throttleInput(), 1.0f);
    VehicleInput braking;
    braking.brake = 2.0f;
    // Every ordering comparison with NaN is false, so a plain range check would let it through; it
    // needs handling of its own to become 0.
    braking.throttle = std::numeric_limits<float>::quiet_NaN();
    controller.setInputOverride(braking);
    steps(1);
    EXPECT_EQ(controller.throttleInput(), 0.0f) << "not a number counts as nothing";
    EXPECT_EQ(controller.brakeInput(), 1.0f) << "clamped to a full brake";
    controller.clearInputOverride();
    steps(1);
    EXPECT_EQ(controller.throttleInput(), 1.0f);
    // Nothing of the override may linger: its full brake has to be gone on the first step after it
    // is cleared.
    EXPECT_EQ(controller.brakeInput(), 0.0f);
}

}  // namespace
