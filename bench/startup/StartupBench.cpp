// Start-up to the end of the first frame, as `rushline` does it, with a fresh profile file: the
// game's modules (sounds, store, services), its scenes and the boot scene's first frame;
// headless, and windowed with the window, the GL backend and the sound device (run it under a
// display, xvfb-run -s "-screen 0 1280x720x24"; the windowed figure is skipped without one).
// Also times a race started from the menu: its load, its first frame and its first five seconds.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "apps/rushline/GameModules.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/sdl/DeferredAudioOutput.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceAutopilot.hpp"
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

/// Milliseconds of this thread's CPU and of the wall clock that `work` takes.
template <class Work>
std::pair<double, double> cpuAndWallMillis(Work&& work) {
    timespec cpuStart{};
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    const auto wallStart = std::chrono::steady_clock::now();
    work();
    const auto wallEnd = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    const double cpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 +
                       static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    return {cpu, std::chrono::duration<double, std::milli>(wallEnd - wallStart).count()};
}

/// A race started as the menu starts one, headless: the slowest frame of the load behind the
/// loading bar (the switch included), the race's first frame, and the slowest of its first five
/// seconds under the autopilot; game CPU and wall clock (the wall clock includes disk syncs).
void raceLoadFrames(benchmark::State& state) {
    engine::LogCapture quiet;
    ProfileFolder folder;
    constexpr int kRaceFrames = 300;
    std::pair<double, double> load{0.0, 0.0};
    std::pair<double, double> first{0.0, 0.0};
    std::pair<double, double> race{0.0, 0.0};
    const auto keepSlowest = [](std::pair<double, double>& slowest, std::pair<double, double> t) {
        slowest = {std::max(slowest.first, t.first), std::max(slowest.second, t.second)};
    };
    const auto autopilot = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
        [](game::KV_PlayerHandler& run) { game::attachAutopilot(run, 11); });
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
        const auto pending = engine.loadSceneAsync(game::kFirstRaceScene);
        while (!pending->isDone()) {
            keepSlowest(load, cpuAndWallMillis([&] { engine.frame(kFrameTime); }));
        }
        keepSlowest(first, cpuAndWallMillis([&] { engine.frame(kFrameTime); }));
        for (int i = 1; i < kRaceFrames; ++i) {
            keepSlowest(race, cpuAndWallMillis([&] { engine.frame(kFrameTime); }));
        }
    }
    game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(autopilot);
    state.counters["load_cpu_ms"] = load.first;
    state.counters["load_wall_ms"] = load.second;
    state.counters["first_cpu_ms"] = first.first;
    state.counters["first_wall_ms"] = first.second;
    state.counters["race_max_cpu_ms"] = race.first;
    state.counters["race_max_wall_ms"] = race.second;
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
