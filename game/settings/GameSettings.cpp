/*
 * Holds the current settings and pushes them to audio, controls, frame rate, interface text and
 * window. The constructor loads them from the store and writes a language and control type where
 * none is stored. Later changes come either through change, which clamps, saves, applies and then
 * notifies, or from the store itself when a scene loads. Both end up in apply, which can run
 * repeatedly because it sets the values anew and skips modules that are not there.
 */
#include "game/settings/GameSettings.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/settings/StringTable.hpp"
#include "game/settings/Translator.hpp"

namespace game {
namespace {

// std::clamp would pass NaN through, as its comparisons with NaN are false. Infinities take the
// fallback too, not the nearer limit: a volume of 1.7 becomes 1, but an infinite one becomes the
// default.
float clampedOr(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

GameSettings::GameSettings(engine::Engine& engine, engine::Store& store,
                           std::string_view systemLocale)
    : engine_(engine), store_(store), current_(Settings::load(store)) {
    if (!store_.hasKey(Settings::kLanguage)) {
        current_.language = languageOfLocale(systemLocale);
        store_.setString(Settings::kLanguage, current_.language);
        engine::Log::info("Language " + current_.language + " chosen from the system locale");
    }
    // The vehicle reads the control type itself; it is written once so that what it reads is
    // what the options show.
    if (!store_.hasKey(Settings::kControllerType)) {
        store_.setInt(Settings::kControllerType, static_cast<int>(current_.controllerType));
    }
    apply();
}

GameSettings* GameSettings::of(const engine::Engine& engine) {
    return engine.findModule<GameSettings>();
}

std::string GameSettings::languageOfLocale(std::string_view locale) {
    const std::string_view code = locale.substr(0, 2);
    for (std::string_view language : Settings::kLanguages) {
        // The third character must be absent or a separator, so for the language "en" both "en"
        // and "en_US.UTF-8" match but "eng" does not. The length test comes first, so a two-letter
        // locale is never read past its end.
        if (code == language && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' ||
                                 locale[2] == '-' || locale[2] == '@')) {
            return std::string(language);
        }
    }
    return "en";
}

void GameSettings::change(const std::function<void(Settings&)>& edit) {
    const Settings before = current_;
    edit(current_);
    // Clamping before the comparison makes a push past a limit count as no change: a volume at 1
    // edited to 1.2 returns to 1, and nothing is saved or raised.
    clampIntoRange(current_);
    if (current_ == before) {
        return;
    }
    current_.save(store_, &before);
    apply();
    // Raised last, so listeners find the new settings already saved and applied.
    changed.raise(current_);
}

void GameSettings::clampIntoRange(Settings& s) {
    const Settings d = Settings::defaults();
    s.masterVolume = clampedOr(s.masterVolume, 0.0f, 1.0f, d.masterVolume);
    s.musicVolume = clampedOr(s.musicVolume, 0.0f, 1.0f, d.musicVolume);
    s.effectsVolume = clampedOr(s.effectsVolume, 0.0f, 1.0f, d.effectsVolume);
    s.driving.steeringSensitivity =
        clampedOr(s.driving.steeringSensitivity, Settings::kMinSensitivity,
                  Settings::kMaxSensitivity, d.driving.steeringSensitivity);
    s.gamepadDeadZone =
        clampedOr(s.gamepadDeadZone, 0.0f, Settings::kMaxDeadZone, d.gamepadDeadZone);
    s.graphicsQuality = std::clamp(s.graphicsQuality, 0, 2);
    s.textScale =
        clampedOr(s.textScale, Settings::kMinTextScale, Settings::kMaxTextScale, d.textScale);
}

void GameSettings::setWindowApplier(std::function<void(const Settings&)> applier) {
    windowApplier_ = std::move(applier);
    if (windowApplier_) {
        // The constructor's apply ran before an applier could be set, so the current settings are
        // handed over at once.
        windowApplier_(current_);
    }
}

void GameSettings::sceneLoaded(engine::Engine& /*engine*/) {
    // Keys written straight to the store (by automation or an older component) count from the
    // next scene on; and a scene may set a frame rate of its own when it loads, which the
    // player's cap overrides.
    const Settings stored = Settings::load(store_);
    const bool differs = !(stored == current_);
    current_ = stored;
    apply();
    if (differs) {
        changed.raise(current_);
    }
}

std::filesystem::path GameSettings::stringTableFile(std::string_view language) {
    const auto root = engine::Resources::root();
    return (root ? *root : std::filesystem::path("assets")) / "lang" /
           (std::string(language) + ".po");
}

void GameSettings::applyLanguage() {
    auto* ui = engine_.findModule<engine::UiSystem>();
    // apply runs for every settings change, and this keeps it from reading the table file again
    // while the language is the same.
    if (!ui || languageShown_ == current_.language) {
        return;
    }
    // Set before loading, so a table that fails to load is tried once and not on each apply.
    languageShown_ = current_.language;
    std::string error;
    auto table = StringTable::load(stringTableFile(current_.language), error);
    if (!table) {
        engine::Log::warning("The " + current_.language + " string table is not used (" + error +
                             "); texts are shown in English");
        // An empty function takes the place of the translator of the language shown before.
        ui->setTextTranslator({});
        return;
    }
    // std::function needs a copyable callable; the shared pointer lets its copies use one table.
    auto translator = std::make_shared<const Translator>(std::move(*table));
    ui->setTextTranslator(
        [translator](const std::string& text) { return translator->translate(text); });
}

void GameSettings::apply() {
    if (auto* audio = engine_.findModule<engine::AudioSystem>()) {
        audio->setMasterVolume(current_.masterVolume);
        audio->setGroupVolume(engine::AudioGroup::Music, current_.musicVolume);
        audio->setGroupVolume(engine::AudioGroup::Effects, current_.effectsVolume);
    }
    if (auto* driving = engine_.findModule<platform::vehicle::DriverControls>()) {
        driving->setBindings(current_.driving);
    }
    engine_.clock().setTargetFrameRate(current_.frameCap);
    if (auto* ui = engine_.findModule<engine::UiSystem>()) {
        ui->setTextScale(current_.textScale);
    }
    applyLanguage();
    if (windowApplier_) {
        windowApplier_(current_);
    }
}

}  // namespace game
