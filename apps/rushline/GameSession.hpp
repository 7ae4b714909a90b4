#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Options.hpp"
#include "engine/app/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"

namespace engine {
class AudioSystem;
class Input;
class Store;
class UiSystem;
}  // namespace engine

namespace game {
class GameSettings;
}

namespace rushline {

/// One run of the game: the engine with its modules and scenes, the runner (a window when one
/// can be opened, else headless), and what is printed when the run ends.
class GameSession {
public:
    explicit GameSession(const Options& options);
    ~GameSession();

    /// Plays until the game quits or the script ends; the process exit code.
    [[nodiscard]] int run();

private:
    class Frontend;

    void addModules();
    /// The duel client, on the relay of the store or the command line.
    void addNetworkSession();
    [[nodiscard]] engine::AutomationHooks automationHooks();
    /// The run's UI; null, with the reason in `error`, when the run has none.
    [[nodiscard]] engine::UiSystem* uiOf(std::string& error);
    [[nodiscard]] int runHeadless(engine::ScriptRunner* script);
    void printDumps();
    void applyWindowOptions(bool scripted);

    Options options_;
    // Before the engine, so that it is freed after the engine's modules (see Frontend).
    std::unique_ptr<Frontend> frontend_;
    engine::Engine engine_;
    engine::Store* store_ = nullptr;
    engine::Input* input_ = nullptr;
    int autopilotSubscription_ = 0;
    int lastReportedRace_ = -1;
    engine::AudioSystem* audio_ = nullptr;
    game::GameSettings* settings_ = nullptr;
    int gamepadSubscription_ = 0;
};

}  // namespace rushline
