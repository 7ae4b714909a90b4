#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/vehicle/DriverBindings.hpp"

namespace engine {
class Store;
}

namespace game {

/// Everything the player sets in the options, as stored in the profile. Every value is checked
/// when it is read: one out of range or malformed logs a line and reads as its default.
struct Settings {
    // Stored keys; "ControllerType", "Bloom", "HQLights" and "LensFlare" are shared with the
    // vehicle and the racing template, "GraphicsQuality" with the renderer.
    static constexpr std::string_view kMasterVolume = "MasterVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kEffectsVolume = "EffectsVolume";
    static constexpr std::string_view kControllerType = "ControllerType";
    static constexpr std::string_view kSteerSensitivity = "SteerSensitivity";
    static constexpr std::string_view kGamepadDeadZone = "GamepadDeadZone";
    static constexpr std::string_view kAutoAccelerate = "AutoAccelerate";
    /// Followed by the action's name ("KeyBinding.Gas"): the key names, comma separated.
    static constexpr std::string_view kKeyBindingPrefix = "KeyBinding.";
    static constexpr std::string_view kGraphicsQuality = "GraphicsQuality";
    static constexpr std::string_view kBloom = "Bloom";
    static constexpr std::string_view kHQLights = "HQLights";
    static constexpr std::string_view kLensFlare = "LensFlare";
    static constexpr std::string_view kFullscreen = "Fullscreen";
    static constexpr std::string_view kResolution = "Resolution";
    static constexpr std::string_view kVSync = "VSync";
    static constexpr std::string_view kFrameCap = "FrameCap";
    static constexpr std::string_view kPauseOnFocusLoss = "PauseOnFocusLoss";
    static constexpr std::string_view kLanguage = "Language";
    static constexpr std::string_view kColourBlindHud = "ColourBlindHud";
    static constexpr std::string_view kReducedCameraMotion = "ReducedCameraMotion";
    static constexpr std::string_view kTextScale = "TextScale";

    /// The frame caps offered; 0 is no cap.
    static constexpr std::array<int, 5> kFrameCaps{30, 60, 120, 144, 0};
    /// The window sizes offered.
    static constexpr std::array<glm::ivec2, 4> kResolutions{
        {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}}};
    /// The gamepad buttons the driving actions can be given, by SDL's names for them.
    static constexpr std::array<std::string_view, 6> kPadButtons{
        "a", "b", "x", "y", "leftshoulder", "rightshoulder"};
    /// The actions a gamepad button can be given, in the order the options list them; steering
    /// and the pedals stay on the stick and the triggers.
    static constexpr std::array<platform::vehicle::DriveAction, 4> kPadActions{
        platform::vehicle::DriveAction::Nitrous, platform::vehicle::DriveAction::Horn,
        platform::vehicle::DriveAction::Handbrake, platform::vehicle::DriveAction::HighBeam};
    /// Followed by the action's name ("PadBinding.Nitrous"): the button's name.
    static constexpr std::string_view kPadBindingPrefix = "PadBinding.";

    /// The languages of the string tables, by their code.
    static constexpr std::array<std::string_view, 3> kLanguages{"en", "de", "tr"};

    static constexpr float kMinSensitivity = 0.5f;
    static constexpr float kMaxSensitivity = 2.0f;
    static constexpr float kMaxDeadZone = 0.5f;
    static constexpr float kMinTextScale = 0.8f;
    static constexpr float kMaxTextScale = 1.5f;

    float masterVolume = 1.0f;
    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    platform::vehicle::ControlType controllerType = platform::vehicle::ControlType::OnScreenButtons;
    platform::vehicle::DriverBindings driving = platform::vehicle::DriverBindings::defaults();
    float gamepadDeadZone = 0.15f;
    /// The button of each of `kPadActions`, as an index into `kPadButtons`; no two alike.
    std::array<int, kPadActions.size()> padButtons{0, 1, 2, 3};
    /// 0 low, 1 medium, 2 high.
    int graphicsQuality = 2;
    bool bloom = true;
    bool hqLights = true;
    bool lensFlare = true;
    bool fullscreen = false;
    glm::ivec2 resolution{1280, 720};
    bool vsync = true;
    int frameCap = 60;
    bool pauseOnFocusLoss = true;
    std::string language = "en";
    bool colourBlindHud = false;
    bool reducedCameraMotion = false;
    float textScale = 1.0f;

    /// The defaults, with the graphics switches as the template properties give them.
    [[nodiscard]] static Settings defaults();
    /// The settings stored in `store`, each absent or bad value at its default.
    [[nodiscard]] static Settings load(const engine::Store& store);
    /// Writes the values that differ from `before` (all of them when `before` is null).
    void save(engine::Store& store, const Settings* before) const;

    friend bool operator==(const Settings&, const Settings&) = default;
};

/// "1280x720" for a size, as the options show and store it.
[[nodiscard]] std::string resolutionText(glm::ivec2 size);

}  // namespace game
