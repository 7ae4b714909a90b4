#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineModule.hpp"
#include "engine/input/Key.hpp"
#include "engine/input/Touch.hpp"

namespace engine {

/// Keys, touches, the pointer, the accelerometer and the screen size. A device backend or
/// automation queues events with the inject functions; they take effect only in `pollInput`, first
/// in the frame, so every behaviour of a frame sees the same state. A change that would undo one
/// already made this frame (a key tapped down and up, a touch that began and ended) waits for the
/// next frame, so a tap is always seen going down and then going up.
class Input : public EngineModule {
public:
    static constexpr glm::ivec2 kDefaultScreenSize{1280, 720};
    static constexpr glm::vec3 kDefaultAcceleration{0.0f, 0.0f, -1.0f};

    /// The key is held this frame.
    [[nodiscard]] bool getKey(Key key) const { return held_[index(key)]; }
    /// The key went down this frame.
    [[nodiscard]] bool getKeyDown(Key key) const { return wentDown_[index(key)]; }
    /// The key went up this frame.
    [[nodiscard]] bool getKeyUp(Key key) const { return wentUp_[index(key)]; }
    /// Queues a key press or release.
    void injectKey(Key key, bool down);

    /// What was typed this frame, as UTF-8 in the order it came: the characters of a keyboard's
    /// text input or of automation, '\b' for each Backspace press and '\n' for each Enter.
    [[nodiscard]] const std::string& typedText() const { return typed_; }
    /// Queues typed text, UTF-8, with '\b' standing for a backspace and '\n' for Enter.
    void injectText(std::string text);
    /// A text field has the focus, so a device backend should turn keystrokes into text (and
    /// show an on-screen keyboard where there is one).
    [[nodiscard]] bool textInputWanted() const { return textInputWanted_; }
    void setTextInputWanted(bool wanted) { textInputWanted_ = wanted; }

    /// The touches of this frame, in the order they began; one that ended is listed with phase
    /// Ended for one frame.
    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch with this id this frame, or nullptr.
    [[nodiscard]] const Touch* findTouch(int id) const;
    /// Where the mouse pointer (or the last position of touch 0) is, in screen pixels.
    [[nodiscard]] glm::vec2 mousePosition() const { return mousePosition_; }

    /// Queues a finger going down; touch 0 is the mouse's left button.
    void injectTouchDown(int id, glm::vec2 position);
    /// Queues a finger moving; for touch 0 this also moves the mouse pointer while the button is
    /// up.
    void injectTouchMove(int id, glm::vec2 position);
    /// Queues a finger lifting.
    void injectTouchUp(int id, glm::vec2 position);

    /// How far the mouse wheel turned this frame, in notches; positive away from the user.
    [[nodiscard]] float wheel() const { return wheel_; }
    /// Queues a turn of the mouse wheel.
    void injectWheel(float notches) { pendingWheel_ += notches; }

    /// The window or display size in pixels, set by the runner.
    [[nodiscard]] glm::ivec2 screenSize() const { return screenSize_; }
    /// Sets the screen size; a size below one pixel is refused with a log line.
    void setScreenSize(glm::ivec2 size);

    /// Gravity and device movement in units of g: (0, 0, -1) lying flat, face up.
    [[nodiscard]] glm::vec3 acceleration() const { return acceleration_; }
    /// Queues an accelerometer reading.
    void injectAcceleration(glm::vec3 acceleration) { pendingAcceleration_ = acceleration; }

    void pollInput(Engine& engine) override;

private:
    enum class EventKind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Text };
    struct InputEvent {
        EventKind kind = EventKind::KeyDown;
        Key key = Key::A;
        int touchId = 0;
        glm::vec2 position{0.0f};
        std::string text;
    };

    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

    void beginFrame();
    /// Applies one queued event; false when it must wait for the next frame.
    [[nodiscard]] bool apply(const InputEvent& event);
    [[nodiscard]] bool applyKey(Key key, bool down);
    [[nodiscard]] bool applyTouchDown(int id, glm::vec2 position);
    void applyTouchMove(int id, glm::vec2 position);
    [[nodiscard]] bool applyTouchUp(int id, glm::vec2 position);
    [[nodiscard]] Touch* touch(int id);

    std::deque<InputEvent> queue_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> wentDown_{};
    std::array<bool, kKeyCount> wentUp_{};
    std::vector<Touch> touches_;
    glm::vec2 mousePosition_{0.0f};
    glm::ivec2 screenSize_ = kDefaultScreenSize;
    glm::vec3 acceleration_ = kDefaultAcceleration;
    std::string typed_;
    bool textInputWanted_ = false;
    std::optional<glm::vec3> pendingAcceleration_;
    float wheel_ = 0.0f;
    float pendingWheel_ = 0.0f;
};

}  // namespace engine
