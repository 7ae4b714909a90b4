#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/EngineModule.hpp"
#include "engine/core/Event.hpp"
#include "game/settings/Settings.hpp"

namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace game {

/// The options of a run: read from the store once, changed only through `change`, which checks,
/// stores and applies the new values at once. It sets what the engine and the vehicle package
/// hold (volumes, key bindings, the frame cap); the window's part goes through the window
/// applier that a windowed run installs, and scene components follow the `changed` event.
class GameSettings : public engine::EngineModule {
public:
    /// Reads the options from `store`. At the first start, when no language is stored, the one
    /// of `systemLocale` ("de_DE.UTF-8") is chosen and stored, English when it has no table.
    GameSettings(engine::Engine& engine, engine::Store& store, std::string_view systemLocale);

    /// The options of `engine`, or nullptr in a run without them.
    [[nodiscard]] static GameSettings* of(const engine::Engine& engine);

    [[nodiscard]] const Settings& current() const { return current_; }
    /// Edits the options; the result is checked (values clamped into their ranges), stored,
    /// applied and announced.
    void change(const std::function<void(Settings&)>& edit);

    /// Applies the window's part (fullscreen, size, vsync, pause on focus loss, dead zone); called
    /// at once with the current options.
    void setWindowApplier(std::function<void(const Settings&)> applier);

    /// Raised after every change with the new options.
    engine::Event<const Settings&> changed;

    /// The string table of a language: `<assets>/lang/<code>.po`.
    [[nodiscard]] static std::filesystem::path stringTableFile(std::string_view language);

    /// The language of the string tables for a locale name: "de" for "de_AT.UTF-8", English
    /// for one without a table, "C" and "POSIX".
    [[nodiscard]] static std::string languageOfLocale(std::string_view locale);

    void sceneLoaded(engine::Engine& engine) override;

private:
    void apply();
    void applyLanguage();
    static void clampIntoRange(Settings& s);

    engine::Engine& engine_;
    engine::Store& store_;
    Settings current_;
    std::function<void(const Settings&)> windowApplier_;
    std::string languageShown_;
};

}  // namespace game
