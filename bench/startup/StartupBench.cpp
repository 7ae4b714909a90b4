// Start-up to the end of the first frame, as `rushline` does it, with a fresh profile file: the
// game's modules (sounds, store, services), its scenes and the boot scene's first frame;
// headless, and windowed with the window, the GL backend and the sound device (run it under a
// display, xvfb-run -s "-screen 0 1280x720x24"; the windowed figure is skipped without one).
// Also times the frame in which a race scene loads and the frame after it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/rushline/GameModules.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/sdl/DeferredAudioOutput.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/sounds/GameSounds.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameTime = 1.0 / 60.0;

/// A folder of this process's own for profile files, emptied between runs.
struct ProfileFolder {
    ProfileFolder()
        : path(fs::temp_directory_path() / ("rushline-bench-startup-" + std::to_string(getpid()))) {
    }
    ~ProfileFolder() { fs::remove_all(path); }
    fs::path fresh() {
        fs::remove_all(path);
        fs::create_directories(path);
        return path / ("profile" + std::to_string(run++) + ".db");
    }
    fs::path path;
    int run = 0;
};

void headlessStartToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    ProfileFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path profile = folder.fresh();
        state.ResumeTiming();

        engine::Engine engine(1);
        rushline::addGameModules(engine, {profile, "fill", "C"});
        game::registerGameScenes(engine);
        engine.loadFirstScene(game::kBootScene);
        engine.frame(kFrameTime);
        benchmark::DoNotOptimize(engine.activeSceneIndex());
    }
}

void windowedStartToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    ProfileFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path profile = folder.fresh();
        state.ResumeTiming();

        std::string error;
        engine::SdlWindow::Settings settings;
        settings.vsync = false;
        auto window = engine::SdlWindow::open(settings, error);
        if (!window) {
            state.SkipWithError(("no display: " + error).c_str());
            return;
        }
        {
            engine::Engine engine(1);
            const auto modules = rushline::addGameModules(engine, {profile, "fill", "C"});
            auto& renderer = engine.addModule(std::make_unique<engine::GlRenderer>());
            engine.addModule(std::make_unique<engine::DeferredAudioOutput>(
                *modules.audio, engine.findModule<engine::AudioLibrary>(),
                engine::SdlAudioOutput::Settings{}));
            renderer.setViewportSize(window->drawableSize());
            modules.input->setScreenSize(window->drawableSize());
            game::registerGameScenes(engine);
            engine.loadFirstScene(game::kBootScene);
            engine.frame(kFrameTime);
            window->swap();
            state.PauseTiming();
            engine.shutdown();
        }
        window.reset();
        state.ResumeTiming();
    }
}

/// The frame that builds a race scene and the one after it, headless, the slowest of them.
void raceLoadFrames(benchmark::State& state) {
    engine::LogCapture quiet;
    ProfileFolder folder;
    double loadFrame = 0.0;
    double nextFrame = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine engine(1);
        rushline::addGameModules(engine, {folder.fresh(), "off", "C"});
        game::registerGameScenes(engine);
        engine.loadFirstScene(game::kMainMenuScene);
        for (int i = 0; i < 10; ++i) {
            engine.frame(kFrameTime);
        }
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        engine.loadScene(game::kFirstRaceScene);
        auto start = Clock::now();
        engine.frame(kFrameTime);
        loadFrame = std::max(
            loadFrame, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        engine.frame(kFrameTime);
        nextFrame = std::max(
            nextFrame, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["load_frame_ms"] = loadFrame;
    state.counters["next_frame_ms"] = nextFrame;
}

/// What every sound costs to synthesise: what a start would pay before its first frame if it
/// made them all up front; runs now make each when it is first needed, and only when heard.
void synthesiseEverySound(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::GameSounds::synthesise());
    }
}

BENCHMARK(synthesiseEverySound)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(headlessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(windowedStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(raceLoadFrames)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
