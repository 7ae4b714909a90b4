#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/EngineModule.hpp"
#include "engine/input/Key.hpp"

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace platform::vehicle {

/// What a driver can ask of the car with a key or a button.
enum class DriveAction { SteerLeft, SteerRight, Gas, Brake, Nitrous, Handbrake, Horn, HighBeam };

inline constexpr int kDriveActionCount = 8;

/// How the on-screen controls and tilt are offered: on-screen buttons, tilt with on-screen
/// pedals, or neither (the keyboard or a gamepad). Keys drive in every type.
enum class ControlType { OnScreenButtons = 0, Tilt = 1, Keyboard = 2, Gamepad = 3 };

/// The name the options show and store for an action ("Gas", "SteerLeft").
[[nodiscard]] std::string_view driveActionName(DriveAction action);

/// The keys bound to each action (two slots each, either may be empty), and how the input is
/// shaped. A key drives at most one action.
struct DriverBindings {
    static constexpr int kSlots = 2;
    using Slots = std::array<std::optional<engine::Key>, kSlots>;

    std::array<Slots, kDriveActionCount> keys{};
    /// Scales steering from every device, 0.5 to 2; full lock stays full lock.
    float steeringSensitivity = 1.0f;
    /// The car accelerates by itself unless the brake is held.
    bool autoAccelerate = false;

    /// Arrows and W A S D to drive, N nitrous, space the handbrake, H horn, L high beams.
    [[nodiscard]] static DriverBindings defaults();

    [[nodiscard]] const Slots& slots(DriveAction action) const {
        return keys[static_cast<std::size_t>(action)];
    }
    /// The action `key` is bound to, if any.
    [[nodiscard]] std::optional<DriveAction> actionOf(engine::Key key) const;
    /// Binds `key` to `action` in `slot`. Refused (false) when the key drives another action or
    /// the slot is out of range; binding a key to the slot it already holds is accepted.
    [[nodiscard]] bool bind(DriveAction action, int slot, engine::Key key);
    /// Any key of the action is held this frame.
    [[nodiscard]] bool held(const engine::Input& input, DriveAction action) const;
    /// Any key of the action went down this frame.
    [[nodiscard]] bool pressed(const engine::Input& input, DriveAction action) const;

    friend bool operator==(const DriverBindings&, const DriverBindings&) = default;
};

/// The driver's bindings of a run, set by the game's options; the input reads the defaults in a
/// run that has none.
class DriverControls : public engine::EngineModule {
public:
    [[nodiscard]] const DriverBindings& bindings() const { return bindings_; }
    void setBindings(const DriverBindings& bindings) { bindings_ = bindings; }

    /// The bindings of `engine`: its module's, or the defaults.
    [[nodiscard]] static const DriverBindings& of(const engine::Engine& engine);

private:
    DriverBindings bindings_ = DriverBindings::defaults();
};

}  // namespace platform::vehicle
