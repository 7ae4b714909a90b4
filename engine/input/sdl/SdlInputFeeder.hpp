#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/input/Key.hpp"

namespace engine {

class Input;

/// Feeds the Input module from SDL's devices: the mouse as touch 0 (press, move, release), real
/// touches as touches 1 and up, the keyboard and its typed text, game controllers and the
/// accelerometer. Positions
/// are turned into screen pixels from the bottom-left, y up.
///
/// Game controllers drive the car through the keys it already reads: the left stick steers
/// (Left/Right beyond its dead zone), the right trigger accelerates (Up), the left trigger brakes
/// (Down), A is nitrous (N), B the horn (H), X the handbrake (Space), Y the high beam (L), Start
/// pauses (P) and Back is the back key (Escape). The analogue readings, dead zone applied, are
/// kept for whoever can use them.
class SdlInputFeeder {
public:
    /// The analogue state of the controllers, dead zones applied.
    struct GamepadReading {
        /// -1 (full left) to 1 (full right).
        float steer = 0.0f;
        /// 0 to 1.
        float throttle = 0.0f;
        /// 0 to 1.
        float brake = 0.0f;
    };

    /// Steering within this share of the stick's travel reads as centred.
    static constexpr float kStickDeadZone = 0.15f;
    /// Triggers within this share of their travel read as released.
    static constexpr float kTriggerDeadZone = 0.08f;
    /// How far the stick must lean, after the dead zone, to hold a steering key.
    static constexpr float kSteerKeyThreshold = 0.3f;
    /// How far a trigger must be pressed, after its dead zone, to hold a pedal key.
    static constexpr float kPedalKeyThreshold = 0.2f;

    /// Feeds `input`; `window` gives the sizes that turn mouse and touch positions into pixels.
    SdlInputFeeder(Input& input, SDL_Window* window);
    ~SdlInputFeeder();
    SdlInputFeeder(const SdlInputFeeder&) = delete;
    SdlInputFeeder& operator=(const SdlInputFeeder&) = delete;

    /// Turns one SDL event into input; events of other kinds are ignored.
    void handle(const SDL_Event& event);

    [[nodiscard]] const GamepadReading& gamepad() const { return gamepad_; }

    /// Which key each controller button holds, replacing the table above; a button left out
    /// holds nothing.
    void setButtonKeys(std::map<Uint8, Key> keys);
    /// The table above: A N, B H, X space, Y L, Start P, Back escape, the pad the arrows.
    [[nodiscard]] static std::map<Uint8, Key> defaultButtonKeys();

    /// The share of the stick's travel that reads as centred, 0 to 0.9; `kStickDeadZone` until
    /// set.
    void setStickDeadZone(float deadZone);

    /// A stick or trigger value past its dead zone, rescaled so the rest of the travel still
    /// spans the full range: 0 inside the dead zone, ±1 at the end stops.
    [[nodiscard]] static float applyDeadZone(float value, float deadZone);

private:
    /// Which devices hold a key, so a gamepad letting go never releases a key the keyboard holds.
    enum Source : std::uint8_t { kKeyboard = 1, kGamepad = 2 };

    struct ControllerDeleter {
        void operator()(SDL_GameController* controller) const {
            SDL_GameControllerClose(controller);
        }
    };
    struct SensorDeleter {
        void operator()(SDL_Sensor* sensor) const { SDL_SensorClose(sensor); }
    };

    void handleMouse(const SDL_Event& event);
    void handleTouch(const SDL_TouchFingerEvent& event);
    void handleControllerAxis(const SDL_ControllerAxisEvent& event);
    void handleControllerButton(const SDL_ControllerButtonEvent& event);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID instance);
    void openAccelerometer();
    void setKey(Key key, Source source, bool down);
    void updateGamepadKeys();
    [[nodiscard]] glm::vec2 mousePixels(int x, int y) const;
    [[nodiscard]] glm::vec2 touchPixels(float x, float y) const;

    Input& input_;
    SDL_Window* window_;
    bool subsystemsReady_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerDeleter>> controllers_;
    std::unique_ptr<SDL_Sensor, SensorDeleter> accelerometer_;
    std::map<SDL_FingerID, int> fingers_;
    std::array<std::uint8_t, kKeyCount> holders_{};
    GamepadReading gamepad_;
    float stickDeadZone_ = kStickDeadZone;
    std::map<Uint8, Key> buttonKeys_ = defaultButtonKeys();
};

}  // namespace engine
