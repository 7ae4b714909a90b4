#pragma once

#include <memory>
#include <optional>

#include "Options.hpp"
#include "engine/app/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"

namespace engine {
class Input;
class Store;
}  // namespace engine

namespace rushline {

/// One run of the game: the engine with its modules and scenes, the runner, and what is printed
/// when the run ends.
class GameSession {
public:
    explicit GameSession(const Options& options);

    /// Plays until the game quits or the script ends; the process exit code.
    [[nodiscard]] int run();

private:
    void addModules();
    [[nodiscard]] engine::AutomationHooks automationHooks();
    void printDumps();

    Options options_;
    engine::Engine engine_;
    engine::Store* store_ = nullptr;
    engine::Input* input_ = nullptr;
};

}  // namespace rushline
