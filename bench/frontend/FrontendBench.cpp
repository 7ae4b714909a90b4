// What a frame of the windowed game costs at 1280 x 720: the whole engine frame with the GL
// backend's drawing and the buffer swap, in the main menu and in a race with its traffic. Run it
// under a display (xvfb-run -s "-screen 0 1280x720x24" with Mesa's llvmpipe for the software
// figures). Reports frames per second and the main thread's CPU time per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "apps/rushline/GameModules.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/scenes/GameScenes.hpp"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

engine::SdlWindow* window() {
    static std::unique_ptr<engine::SdlWindow> shared = [] {
        std::string error;
        engine::SdlWindow::Settings settings;
        settings.vsync = false;  // vsync would measure the display, not the frame
        auto opened = engine::SdlWindow::open(settings, error);
        if (!opened) {
            std::fprintf(stderr, "bench_frontend needs a display: %s\n", error.c_str());
        }
        return opened;
    }();
    return shared.get();
}

/// The game's modules and scenes with the GL backend, in `scene` after `settleSeconds`.
struct WindowedGame {
    WindowedGame(int scene, double settleSeconds) {
        const rushline::GameModules modules =
            rushline::addGameModules(game, {std::nullopt, "off", "C"});
        renderer = &game.addModule(std::make_unique<engine::GlRenderer>());
        const glm::ivec2 size = window()->drawableSize();
        renderer->setViewportSize(size);
        modules.input->setScreenSize(size);
        game::registerGameScenes(game);
        game.loadFirstScene(scene);
        for (double t = 0.0; t < settleSeconds; t += kFrameTime) {
            frame();
        }
    }

    void frame() {
        game.frame(kFrameTime);
        window()->swap();
    }

    engine::LogCapture quiet;
    engine::Engine game{1};
    engine::GlRenderer* renderer = nullptr;
};

void measureFrames(benchmark::State& state, int scene, double settleSeconds) {
    if (!window()) {
        state.SkipWithError("no display");
        return;
    }
    WindowedGame run(scene, settleSeconds);
    for (auto _ : state) {
        run.frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshDraws"] = run.renderer->stats().meshDraws;
    state.counters["uiDrawCalls"] = run.renderer->stats().uiDrawCalls;
}

void mainMenuFrame(benchmark::State& state) {
    measureFrames(state, game::kMainMenuScene, 1.0);
}
// A race scene a few seconds in, once the countdown has passed and traffic is on the road.
void raceFrame(benchmark::State& state) {
    measureFrames(state, game::kFirstRaceScene, 6.0);
}

BENCHMARK(mainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(raceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
