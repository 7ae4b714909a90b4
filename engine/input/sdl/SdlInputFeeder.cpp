/*
 * Translates SDL events into calls on Input, one event at a time through handle. Mouse and finger
 * events become touches in bottom-left pixels, while keyboard keys, controller buttons, the stick
 * and the triggers meet in setKey, which records in holders_ which kind of device holds a key and
 * reports only real changes. Axis events first update gamepad_, from which updateGamepadKeys
 * derives the arrow keys. The constructor starts the controller and sensor subsystems; controllers
 * then open and close as their device events pass through handle.
 */
#include "engine/input/sdl/SdlInputFeeder.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/sdl/SdlKeys.hpp"

namespace engine {
namespace {

// SDL axis values run from -32768 to 32767, so full left divides to just below -1 and
// handleControllerAxis has to clamp it.
constexpr float kAxisRange = 32767.0f;

}  // namespace

SdlInputFeeder::SdlInputFeeder(Input& input, SDL_Window* window) : input_(input), window_(window) {
    subsystemsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
    // A failure here costs only controllers and the accelerometer: handle still serves the
    // keyboard, mouse and touches.
    if (!subsystemsReady_) {
        Log::warning(std::string("Game controllers and sensors are not available: ") +
                     SDL_GetError());
        return;
    }
    // Controllers present at start arrive as device-added events; the accelerometer does not.
    openAccelerometer();
}

SdlInputFeeder::~SdlInputFeeder() {
    // Members are destroyed after this body, which would be after the subsystems quit, so the
    // device handles are closed by hand first.
    controllers_.clear();
    accelerometer_.reset();
    if (subsystemsReady_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    }
}

float SdlInputFeeder::applyDeadZone(float value, float deadZone) {
    const float magnitude = std::abs(value);
    if (magnitude <= deadZone) {
        return 0.0f;
    }
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
    return std::copysign(scaled, value);
}

std::map<Uint8, Key> SdlInputFeeder::defaultButtonKeys() {
    return {
        {SDL_CONTROLLER_BUTTON_A, Key::N},
        {SDL_CONTROLLER_BUTTON_B, Key::H},
        {SDL_CONTROLLER_BUTTON_X, Key::Space},
        {SDL_CONTROLLER_BUTTON_Y, Key::L},
        {SDL_CONTROLLER_BUTTON_START, Key::P},
        {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    };
}

// The release comes before the swap because a later button-up event is looked up in the new map
// and might no longer find the old key. A button held across the change holds nothing until it is
// pressed again.
void SdlInputFeeder::setButtonKeys(std::map<Uint8, Key> keys) {
    // A key a button holds now is let go, so a remap cannot leave it held.
    for (int k = 0; k < kKeyCount; ++k) {
        if (holders_[static_cast<std::size_t>(k)] & kGamepad) {
            setKey(static_cast<Key>(k), kGamepad, false);
        }
    }
    buttonKeys_ = std::move(keys);
    // The loop also let go of arrow keys held by the stick and triggers; the stored readings press
    // them again.
    updateGamepadKeys();
}

// A non-finite value falls back to the default. The stored steer reading is not recomputed, so the
// new zone applies from the next stick event.
void SdlInputFeeder::setStickDeadZone(float deadZone) {
    stickDeadZone_ = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.9f) : kStickDeadZone;
}

void SdlInputFeeder::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeats do not change which keys are held, so only first presses and releases
            // reach setKey.
            if (event.key.repeat == 0) {
                if (const auto key = keyFromScancode(event.key.keysym.scancode)) {
                    setKey(*key, kKeyboard, event.type == SDL_KEYDOWN);
                }
            } else if (event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
                // A held Backspace keeps deleting, as in any text field.
                input_.injectText("\b");
            }
            break;
        case SDL_TEXTINPUT:
            input_.injectText(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            handleMouse(event);
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its values negated, so the sign is turned back to keep one
            // meaning for a direction.
            input_.injectWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                   ? -static_cast<float>(event.wheel.y)
                                   : static_cast<float>(event.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleTouch(event.tfinger);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            handleControllerAxis(event.caxis);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            handleControllerButton(event.cbutton);
            break;
        case SDL_SENSORUPDATE:
            // Updates from other sensors are dropped by comparing instance ids; without an open
            // accelerometer nothing is injected.
            if (accelerometer_ &&
                event.sensor.which == SDL_SensorGetInstanceID(accelerometer_.get())) {
                // SDL reports m/s² with +g away from the ground; the engine reads units of g with
                // (0, 0, -1) for a device lying face up.
                const glm::vec3 reading(event.sensor.data[0], event.sensor.data[1],
                                        event.sensor.data[2]);
                input_.injectAcceleration(-reading / SDL_STANDARD_GRAVITY);
            }
            break;
        default:
            break;
    }
}

void SdlInputFeeder::handleMouse(const SDL_Event& event) {
    // Touches already arrive as finger events; their mouse echoes would press twice.
    if (event.type == SDL_MOUSEMOTION) {
        // Moves are forwarded whether or not the button is down.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input_.injectTouchMove(0, mousePixels(event.motion.x, event.motion.y));
        }
        return;
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const glm::vec2 at = mousePixels(button.x, button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        input_.injectTouchDown(0, at);
    } else {
        input_.injectTouchUp(0, at);
    }
}

// Gives each finger a small id for as long as it is down, since SDL's finger ids can be any 64-bit
// value. Numbering starts at 1 because 0 is the mouse.
void SdlInputFeeder::handleTouch(const SDL_TouchFingerEvent& event) {
    const glm::vec2 at = touchPixels(event.x, event.y);
    if (event.type == SDL_FINGERDOWN) {
        int id = 1;
        // One more than the largest id in use can never clash with a finger still down. With 1 and
        // 2 down, lifting 1 makes the next finger 3; once all are lifted, numbering restarts at 1.
        for (const auto& [finger, used] : fingers_) {
            id = std::max(id, used + 1);
        }
        fingers_[event.fingerId] = id;
        input_.injectTouchDown(id, at);
        return;
    }
    const auto it = fingers_.find(event.fingerId);
    // A finger whose press was not seen has no id, so its moves and release are ignored.
    if (it == fingers_.end()) {
        return;
    }
    if (event.type == SDL_FINGERMOTION) {
        input_.injectTouchMove(it->second, at);
    } else {
        input_.injectTouchUp(it->second, at);
        // The id is freed only after the release has been injected with it.
        fingers_.erase(it);
    }
}

void SdlInputFeeder::handleControllerAxis(const SDL_ControllerAxisEvent& event) {
    const float value = std::clamp(static_cast<float>(event.value) / kAxisRange, -1.0f, 1.0f);
    switch (event.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            gamepad_.steer = applyDeadZone(value, stickDeadZone_);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            gamepad_.throttle = applyDeadZone(value, kTriggerDeadZone);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            gamepad_.brake = applyDeadZone(value, kTriggerDeadZone);
            break;
        default:
            // Other axes feed no reading, so the keys need no update.
            return;
    }
    updateGamepadKeys();
}

// Derives the four arrow keys from the stored readings; setKey filters out repeats, so calling
// this on every axis event injects nothing new. The thresholds apply after the dead zone: with the
// default zone the stick must pass 0.15 + 0.3 * 0.85 = 0.405 of its travel to steer, and a trigger
// 0.08 + 0.2 * 0.92 = 0.264.
void SdlInputFeeder::updateGamepadKeys() {
    setKey(Key::Left, kGamepad, gamepad_.steer < -kSteerKeyThreshold);
    setKey(Key::Right, kGamepad, gamepad_.steer > kSteerKeyThreshold);
    setKey(Key::Up, kGamepad, gamepad_.throttle > kPedalKeyThreshold);
    setKey(Key::Down, kGamepad, gamepad_.brake > kPedalKeyThreshold);
}

void SdlInputFeeder::handleControllerButton(const SDL_ControllerButtonEvent& event) {
    if (const auto found = buttonKeys_.find(event.button); found != buttonKeys_.end()) {
        setKey(found->second, kGamepad, event.type == SDL_CONTROLLERBUTTONDOWN);
    }
}

// Each source owns one bit of the key's holders, and Input hears only of changes between no holder
// and some holder. If the keyboard and then the gamepad press Left, holders goes 1, 3; letting go
// in the same order gives 2, 0, and only the first and last steps are injected. The key indexes
// holders_, so it must not be Key::Count.
void SdlInputFeeder::setKey(Key key, Source source, bool down) {
    std::uint8_t& holders = holders_[static_cast<std::size_t>(key)];
    const bool wasHeld = holders != 0;
    holders = down ? holders | source : holders & ~source;
    if (wasHeld != (holders != 0)) {
        // The held state has just flipped, so the opposite of the old one is the new one.
        input_.injectKey(key, !wasHeld);
    }
}

// A device-added event carries a device index, whereas removal carries an instance id, so the
// controller is stored under its instance id for closeController to find.
void SdlInputFeeder::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::warning(std::string("A game controller cannot be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    controllers_[id].reset(controller);
    Log::info(std::string("Game controller connected: ") + SDL_GameControllerName(controller));
}

void SdlInputFeeder::closeController(SDL_JoystickID instance) {
    // Erasing the entry closes the controller through its deleter; an id that was never opened
    // changes nothing.
    if (controllers_.erase(instance) == 0) {
        return;
    }
    // A controller pulled out mid-turn must not leave the car steering.
    gamepad_ = {};
    updateGamepadKeys();
    // The cleared readings release only the arrow keys; this pass releases what the buttons still
    // held, as no button-up event may follow.
    for (int k = 0; k < kKeyCount; ++k) {
        if (holders_[static_cast<std::size_t>(k)] & kGamepad) {
            setKey(static_cast<Key>(k), kGamepad, false);
        }
    }
}

// Opens the first accelerometer in SDL's list. If there is none or it fails to open,
// accelerometer_ stays empty and handle skips sensor updates.
void SdlInputFeeder::openAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer_.reset(SDL_SensorOpen(i));
            return;
        }
    }
}

// Mouse events use window units, which differ from drawable pixels on high-density screens. For an
// 800x600 window with a 1600x1200 drawable, the scale is 2 and the top-left position (0, 0)
// becomes (1, 1199).
glm::vec2 SdlInputFeeder::mousePixels(int x, int y) const {
    int windowW = 1;
    int windowH = 1;
    int drawW = 1;
    int drawH = 1;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    // The lower bound of 1 avoids a division by zero when the window reports no size.
    const glm::vec2 scale(static_cast<float>(drawW) / std::max(windowW, 1),
                          static_cast<float>(drawH) / std::max(windowH, 1));
    // SDL counts rows from the top; the engine's screen has y up.
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            static_cast<float>(drawH) - (static_cast<float>(y) + 0.5f) * scale.y};
}

// Finger positions are shares of the window from 0 to 1, so no window size is needed: (0.25, 0.25)
// on a 1600x1200 drawable is (400, 900).
glm::vec2 SdlInputFeeder::touchPixels(float x, float y) const {
    int drawW = 1;
    int drawH = 1;
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    return {x * static_cast<float>(drawW), (1.0f - y) * static_cast<float>(drawH)};
}

}  // namespace engine
