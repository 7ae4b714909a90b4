/*
 * Moves the options between a Settings value and the store, one stored key per option, key binding
 * or pad button. load starts from defaults and lets a stored value in only when it passes its
 * check, so one bad number costs that option and not the rest of the profile. save is the way
 * back: it compares with an earlier Settings and writes what differs, in the text forms the
 * readers here parse. Both must agree on keys and formats, so a new option needs a line in each.
 */
#include "game/settings/Settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

using platform::vehicle::ControlType;
using platform::vehicle::DriveAction;
using platform::vehicle::DriverBindings;
using platform::vehicle::kDriveActionCount;

void rejected(std::string_view key, const std::string& found) {
    engine::Log::warning("Stored option " + std::string(key) + " = " + found +
                         " is not valid; the default is used");
}

// A value outside low to high is not clamped but dropped: a stored music volume of 1.2 reads as
// its default 0.8, not as 1.0.
float readFloat(const engine::Store& store, std::string_view key, float fallback, float low,
                float high) {
    const float value = store.getFloat(key, fallback);
    // NaN compares false with both bounds, so without isfinite it would pass as in range.
    if (!std::isfinite(value) || value < low || value > high) {
        rejected(key, std::to_string(value));
        return fallback;
    }
    return value;
}

int readInt(const engine::Store& store, std::string_view key, int fallback, int low, int high) {
    const int value = store.getInt(key, fallback);
    if (value < low || value > high) {
        rejected(key, std::to_string(value));
        return fallback;
    }
    return value;
}

/// As every stored switch of the game reads: on only when the stored integer is exactly 1.
bool readSwitch(const engine::Store& store, std::string_view key, bool fallback) {
    return store.getInt(key, fallback ? 1 : 0) == 1;
}

std::optional<glm::ivec2> parseResolution(const std::string& text) {
    int width = 0;
    int height = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1280x720" fills two fields and passes, while
    // "1280x720p" fills three and "1280" one, and both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2) {
        return std::nullopt;
    }
    // The bounds are wider than the sizes offered, so a stored 1366x768 is accepted though
    // kResolutions lacks it.
    if (width < 640 || height < 360 || width > 7680 || height > 4320) {
        return std::nullopt;
    }
    return glm::ivec2(width, height);
}

std::string bindingKey(DriveAction action) {
    return std::string(Settings::kKeyBindingPrefix) +
           std::string(platform::vehicle::driveActionName(action));
}

std::string bindingText(const DriverBindings::Slots& slots) {
    std::string text;
    for (int slot = 0; slot < DriverBindings::kSlots; ++slot) {
        // The comma is written for an unbound slot too, so position tells the slot: an empty first
        // slot before a second holding a key named K gives ",K", which readBindings reads back
        // into the second.
        if (slot > 0) {
            text += ',';
        }
        if (const auto& key = slots[static_cast<std::size_t>(slot)]) {
            text += engine::keyName(*key);
        }
    }
    return text;
}

/// Reads every stored binding over the defaults; a key name that is unknown, or that another
/// action already holds, is left out with a log line.
DriverBindings readBindings(const engine::Store& store, DriverBindings bindings) {
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        const std::string key = bindingKey(action);
        if (!store.hasKey(key)) {
            continue;
        }
        std::istringstream names(store.getString(key));
        DriverBindings::Slots slots{};
        // The defaults of a stored action are cleared before its names are read, so a slot the
        // player emptied stays empty instead of falling back to its default key.
        bindings.keys[static_cast<std::size_t>(a)] = slots;
        std::string name;
        for (int slot = 0; slot < DriverBindings::kSlots && std::getline(names, name, ',');
             ++slot) {
            if (name.empty()) {
                continue;
            }
            const auto parsed = engine::keyFromName(name);
            if (!parsed || !bindings.bind(action, slot, *parsed)) {
                rejected(key, name);
            }
        }
    }
    return bindings;
}

std::string padBindingKey(DriveAction action) {
    return std::string(Settings::kPadBindingPrefix) +
           std::string(platform::vehicle::driveActionName(action));
}

/// Reads the stored gamepad buttons over the defaults: an unknown name keeps the action's
/// default, and two actions on one button put every button back to its default, each with a log
/// line.
std::array<int, Settings::kPadActions.size()> readPadButtons(
    const engine::Store& store, std::array<int, Settings::kPadActions.size()> buttons) {
    const auto defaults = buttons;
    for (std::size_t i = 0; i < Settings::kPadActions.size(); ++i) {
        const std::string key = padBindingKey(Settings::kPadActions[i]);
        if (!store.hasKey(key)) {
            continue;
        }
        const std::string name = store.getString(key);
        const auto* found =
            std::find(Settings::kPadButtons.begin(), Settings::kPadButtons.end(), name);
        if (found == Settings::kPadButtons.end()) {
            rejected(key, name);
            continue;
        }
        // The name's place in the list is what counts from here on: "x" becomes 2.
        buttons[i] = static_cast<int>(found - Settings::kPadButtons.begin());
    }
    // Duplicates are looked for only after all names are read, so a swap such as "b" and "a" for
    // the first two actions gives 1, 0, 2, 3 and stands. With "b" stored for the first action
    // alone, the second still has its default 1; the pair clashes and all four return to 0, 1, 2,
    // 3.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i] == buttons[j]) {
                rejected(padBindingKey(Settings::kPadActions[j]),
                         std::string(Settings::kPadButtons[static_cast<std::size_t>(buttons[j])]));
                return defaults;
            }
        }
    }
    return buttons;
}

}  // namespace

std::string resolutionText(glm::ivec2 size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// Bloom, lights and flares come from the template's properties, which override their member
// initialisers; everything else keeps its initialiser.
Settings Settings::defaults() {
    Settings s;
    const auto& properties = racing::KV_VantorroProperties::Instance();
    s.bloom = properties._defaultBloom;
    s.hqLights = properties._defaultHQLights;
    s.lensFlare = properties._defaultFlares;
    return s;
}

Settings Settings::load(const engine::Store& store) {
    Settings s = defaults();
    s.masterVolume = readFloat(store, kMasterVolume, s.masterVolume, 0.0f, 1.0f);
    s.musicVolume = readFloat(store, kMusicVolume, s.musicVolume, 0.0f, 1.0f);
    s.effectsVolume = readFloat(store, kEffectsVolume, s.effectsVolume, 0.0f, 1.0f);
    // The cast follows the range check, so an integer below 0 or above Gamepad never becomes a
    // ControlType; it reads as 0.
    s.controllerType = static_cast<ControlType>(
        readInt(store, kControllerType, 0, 0, static_cast<int>(ControlType::Gamepad)));
    s.driving = readBindings(store, s.driving);
    s.driving.steeringSensitivity = readFloat(
        store, kSteerSensitivity, s.driving.steeringSensitivity, kMinSensitivity, kMaxSensitivity);
    s.driving.autoAccelerate = readSwitch(store, kAutoAccelerate, s.driving.autoAccelerate);
    s.gamepadDeadZone = readFloat(store, kGamepadDeadZone, s.gamepadDeadZone, 0.0f, kMaxDeadZone);
    s.padButtons = readPadButtons(store, s.padButtons);
    s.graphicsQuality = readInt(store, kGraphicsQuality, s.graphicsQuality, 0, 2);
    s.bloom = readSwitch(store, kBloom, s.bloom);
    s.hqLights = readSwitch(store, kHQLights, s.hqLights);
    s.lensFlare = readSwitch(store, kLensFlare, s.lensFlare);
    s.fullscreen = readSwitch(store, kFullscreen, s.fullscreen);
    // Asked first so that an absent key keeps the default without a warning; the language below is
    // guarded in the same way.
    if (store.hasKey(kResolution)) {
        const std::string text = store.getString(kResolution);
        if (const auto size = parseResolution(text)) {
            s.resolution = *size;
        } else {
            rejected(kResolution, text);
        }
    }
    s.vsync = readSwitch(store, kVSync, s.vsync);
    const int cap = store.getInt(kFrameCap, s.frameCap);
    // Membership in the list decides, not a range: 75 falls back to 60 with a log line, while 0 is
    // listed and passes as no cap.
    if (std::find(kFrameCaps.begin(), kFrameCaps.end(), cap) != kFrameCaps.end()) {
        s.frameCap = cap;
    } else {
        rejected(kFrameCap, std::to_string(cap));
    }
    s.pauseOnFocusLoss = readSwitch(store, kPauseOnFocusLoss, s.pauseOnFocusLoss);
    if (store.hasKey(kLanguage)) {
        const std::string code = store.getString(kLanguage);
        // Codes are compared whole and by case, so "de_AT" or "DE" is rejected and English stays.
        if (std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end()) {
            s.language = code;
        } else {
            rejected(kLanguage, code);
        }
    }
    s.colourBlindHud = readSwitch(store, kColourBlindHud, s.colourBlindHud);
    s.reducedCameraMotion = readSwitch(store, kReducedCameraMotion, s.reducedCameraMotion);
    s.textScale = readFloat(store, kTextScale, s.textScale, kMinTextScale, kMaxTextScale);
    return s;
}

// With before given, an option equal to it is not written, so one absent from the store goes on
// following its default. Nothing is checked here: an out-of-range number is stored as it is and
// refused by the next load.
void Settings::save(engine::Store& store, const Settings* before) const {
    // Taking a pointer to member lets one comparison serve fields of different types.
    auto changed = [before](auto Settings::*field, const Settings& now) {
        return !before || before->*field != now.*field;
    };
    auto putFloat = [&](std::string_view key, float Settings::*field) {
        if (changed(field, *this)) {
            store.setFloat(key, this->*field);
        }
    };
    auto putSwitch = [&](std::string_view key, bool Settings::*field) {
        if (changed(field, *this)) {
            store.setInt(key, this->*field ? 1 : 0);
        }
    };
    putFloat(kMasterVolume, &Settings::masterVolume);
    putFloat(kMusicVolume, &Settings::musicVolume);
    putFloat(kEffectsVolume, &Settings::effectsVolume);
    if (changed(&Settings::controllerType, *this)) {
        store.setInt(kControllerType, static_cast<int>(controllerType));
    }
    // Each action is compared by itself, so rebinding one rewrites only that action's string.
    for (int a = 0; a < kDriveActionCount; ++a) {
        const auto& slots = driving.keys[static_cast<std::size_t>(a)];
        if (!before || before->driving.keys[static_cast<std::size_t>(a)] != slots) {
            store.setString(bindingKey(static_cast<DriveAction>(a)), bindingText(slots));
        }
    }
    // A member pointer of Settings cannot reach inside driving, so its two plain values are
    // compared by hand.
    if (!before || before->driving.steeringSensitivity != driving.steeringSensitivity) {
        store.setFloat(kSteerSensitivity, driving.steeringSensitivity);
    }
    if (!before || before->driving.autoAccelerate != driving.autoAccelerate) {
        store.setInt(kAutoAccelerate, driving.autoAccelerate ? 1 : 0);
    }
    putFloat(kGamepadDeadZone, &Settings::gamepadDeadZone);
    for (std::size_t i = 0; i < kPadActions.size(); ++i) {
        if (!before || before->padButtons[i] != padButtons[i]) {
            // Stored by name, so a saved choice survives a reordering of kPadButtons. The index is
            // used unchecked and must lie in 0 to 5, as readPadButtons ensures for loaded options.
            store.setString(padBindingKey(kPadActions[i]),
                            kPadButtons[static_cast<std::size_t>(padButtons[i])]);
        }
    }
    if (changed(&Settings::graphicsQuality, *this)) {
        store.setInt(kGraphicsQuality, graphicsQuality);
    }
    putSwitch(kBloom, &Settings::bloom);
    putSwitch(kHQLights, &Settings::hqLights);
    putSwitch(kLensFlare, &Settings::lensFlare);
    putSwitch(kFullscreen, &Settings::fullscreen);
    if (changed(&Settings::resolution, *this)) {
        store.setString(kResolution, resolutionText(resolution));
    }
    putSwitch(kVSync, &Settings::vsync);
    if (changed(&Settings::frameCap, *this)) {
        store.setInt(kFrameCap, frameCap);
    }
    putSwitch(kPauseOnFocusLoss, &Settings::pauseOnFocusLoss);
    if (changed(&Settings::language, *this)) {
        store.setString(kLanguage, language);
    }
    putSwitch(kColourBlindHud, &Settings::colourBlindHud);
    putSwitch(kReducedCameraMotion, &Settings::reducedCameraMotion);
    putFloat(kTextScale, &Settings::textScale);
}

}  // namespace game
