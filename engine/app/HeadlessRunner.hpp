#pragma once

namespace engine {

class Engine;
class ScriptRunner;

/// Runs the engine without a window, faster than real time: every frame advances a simulated
/// real clock by the same frame time.
class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, double frameTime = 1.0 / 60.0)
        : engine_(engine), frameTime_(frameTime) {}

    /// Runs until the game quits or the script ends; 1 when the script failed, else 0.
    [[nodiscard]] int run(ScriptRunner* script);

private:
    Engine& engine_;
    double frameTime_;
};

}  // namespace engine
