/*
 * Maps keys to driving actions through a table with one row per action, and answers from it
 * whether an action is held or has just been pressed. Binding first looks the key up across the
 * whole table, which keeps it on a single action, while the queries scan just the action's own
 * row. Given an engine, the lookup returns its module's table or a shared default one.
 */
#include "platform/vehicle/DriverBindings.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"

namespace platform::vehicle {
namespace {

// Indexed by the enum's value, so the order must follow DriveAction.
constexpr std::array<std::string_view, kDriveActionCount> kActionNames = {
    "SteerLeft", "SteerRight", "Gas", "Brake", "Nitrous", "Handbrake", "Horn", "HighBeam"};

}  // namespace

std::string_view driveActionName(DriveAction action) {
    return kActionNames[static_cast<std::size_t>(action)];
}

DriverBindings DriverBindings::defaults() {
    using engine::Key;
    DriverBindings b;
    b.keys = {{
        {Key::Left, Key::A},
        {Key::Right, Key::D},
        {Key::Up, Key::W},
        {Key::Down, Key::S},
        {Key::N, std::nullopt},
        {Key::Space, std::nullopt},
        {Key::H, std::nullopt},
        {Key::L, std::nullopt},
    }};
    return b;
}

std::optional<DriveAction> DriverBindings::actionOf(engine::Key key) const {
    for (int a = 0; a < kDriveActionCount; ++a) {
        for (const auto& bound : keys[static_cast<std::size_t>(a)]) {
            if (bound == key) {
                return static_cast<DriveAction>(a);
            }
        }
    }
    return std::nullopt;
}

bool DriverBindings::bind(DriveAction action, int slot, engine::Key key) {
    if (slot < 0 || slot >= kSlots) {
        return false;
    }
    auto& slots = keys[static_cast<std::size_t>(action)];
    const auto owner = actionOf(key);
    // Refusing before any slot is touched leaves the bindings as they were.
    if (owner && *owner != action) {
        return false;
    }
    // The same key in the action's other slot moves here rather than counting twice.
    for (auto& bound : slots) {
        if (bound == key) {
            bound.reset();
        }
    }
    // Replaces whatever the slot held: from the defaults, binding Up to Gas in slot 1 empties slot
    // 0 and overwrites W, leaving Gas with Up alone.
    slots[static_cast<std::size_t>(slot)] = key;
    return true;
}

bool DriverBindings::held(const engine::Input& input, DriveAction action) const {
    for (const auto& key : slots(action)) {
        if (key && input.getKey(*key)) {
            return true;
        }
    }
    return false;
}

bool DriverBindings::pressed(const engine::Input& input, DriveAction action) const {
    for (const auto& key : slots(action)) {
        if (key && input.getKeyDown(*key)) {
            return true;
        }
    }
    return false;
}

const DriverBindings& DriverControls::of(const engine::Engine& engine) {
    // Static, so the returned reference stays valid after the call when no module is found.
    static const DriverBindings kDefaults = DriverBindings::defaults();
    const auto* controls = engine.findModule<DriverControls>();
    return controls ? controls->bindings() : kDefaults;
}

}  // namespace platform::vehicle
