// What a frame of the windowed game costs at the window's size (1280 x 720 under xvfb-run -s
// "-screen 0 1280x720x24"): the whole engine frame with the GL backend's drawing and the buffer
// swap, in the main menu and in a day, a night and a rainy race under the autopilot, for each
// quality preset. One run measures twice: in a child process on every core it may use, and in a
// child restricted to two of them with Mesa's llvmpipe told to use two threads, as on a small
// laptop without a GPU. Reports frame time (mean, p50, p99, max), frames per second, and the
// game's CPU, the GL submission and the swap per frame, and the process's peak memory so far
// (each child's first row is that scene's own peak; later rows include what came before).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/rushline/GameModules.hpp"
#include "engine/app/SdlWindow.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/EngineModule.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/render/gl/GlRenderer.hpp"
#include "engine/store/Store.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceAutopilot.hpp"
#include "game/scenes/GameScenes.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using engine::RenderQuality;

constexpr double kFrameTime = 1.0 / 60.0;
constexpr const char* kCoresVariable = "RUSHLINE_BENCH_CORES";

constexpr int kDayScene = game::kFirstRaceScene;
constexpr int kNightScene = game::kFirstRaceScene + 1;
constexpr int kRainScene = game::kFirstRaceScene + 2;

double millisSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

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

/// Two modules around the GL backend that time its render hook: the GL submission.
struct SubmitTimer {
    struct Start : engine::EngineModule {
        explicit Start(SubmitTimer& t) : timer(t) {}
        void render(engine::Engine& /*engine*/) override { timer.begin = Clock::now(); }
        SubmitTimer& timer;
    };
    struct Stop : engine::EngineModule {
        explicit Stop(SubmitTimer& t) : timer(t) {}
        void render(engine::Engine& /*engine*/) override {
            timer.millis = millisSince(timer.begin);
        }
        SubmitTimer& timer;
    };
    Clock::time_point begin;
    double millis = 0.0;
};

/// The game's modules and scenes with the GL backend at `level`, in `scene` after
/// `settleSeconds`; races are driven by the autopilot.
struct WindowedGame {
    WindowedGame(int scene, RenderQuality::Level level, double settleSeconds) {
        const rushline::GameModules modules =
            rushline::addGameModules(game, {std::nullopt, "off", "C"});
        modules.store->setInt("SelectedModeIndex", 0);
        game.findModule<engine::RenderWorld>()->setQuality(RenderQuality::preset(level));
        game.addModule(std::make_unique<SubmitTimer::Start>(submit));
        renderer = &game.addModule(std::make_unique<engine::GlRenderer>());
        game.addModule(std::make_unique<SubmitTimer::Stop>(submit));
        const glm::ivec2 size = window()->drawableSize();
        renderer->setViewportSize(size);
        modules.input->setScreenSize(size);
        game::registerGameScenes(game);
        subscription = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
            [](game::KV_PlayerHandler& run) { game::attachAutopilot(run, 11); });
        game.loadFirstScene(scene);
        for (double t = 0.0; t < settleSeconds; t += kFrameTime) {
            frame();
        }
    }
    ~WindowedGame() { game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(subscription); }

    /// One frame; adds its figures to the samples.
    void frame() {
        const auto start = Clock::now();
        game.frame(kFrameTime);
        const double engineMillis = millisSince(start);
        const auto swapStart = Clock::now();
        window()->swap();
        swapMillis.push_back(millisSince(swapStart));
        frameMillis.push_back(millisSince(start));
        submitMillis.push_back(submit.millis);
        gameMillis.push_back(engineMillis - submit.millis);
    }

    void clearSamples() {
        frameMillis.clear();
        gameMillis.clear();
        submitMillis.clear();
        swapMillis.clear();
    }

    engine::LogCapture quiet;
    engine::Engine game{11};
    engine::GlRenderer* renderer = nullptr;
    SubmitTimer submit;
    int subscription = 0;
    std::vector<double> frameMillis;
    std::vector<double> gameMillis;
    std::vector<double> submitMillis;
    std::vector<double> swapMillis;
};

double processCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto millis = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

double mean(const std::vector<double>& values) {
    double total = 0.0;
    for (double v : values) {
        total += v;
    }
    return values.empty() ? 0.0 : total / static_cast<double>(values.size());
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void measureFrames(benchmark::State& state, int scene, double settleSeconds) {
    if (!window()) {
        state.SkipWithError("no display");
        return;
    }
    const auto level = static_cast<RenderQuality::Level>(state.range(0));
    WindowedGame run(scene, level, settleSeconds);
    run.clearSamples();
    const double cpuBefore = processCpuMillis();
    for (auto _ : state) {
        run.frame();
    }
    // The CPU of every thread (llvmpipe's rasterisers among them) per frame: on a shared
    // machine a steadier figure than the wall clock.
    state.counters["cpu_ms"] =
        (processCpuMillis() - cpuBefore) / static_cast<double>(state.iterations());
    const double frameMean = mean(run.frameMillis);
    state.counters["fps"] = frameMean > 0.0 ? 1000.0 / frameMean : 0.0;
    state.counters["mean_ms"] = frameMean;
    state.counters["p50_ms"] = percentile(run.frameMillis, 0.5);
    state.counters["p99_ms"] = percentile(run.frameMillis, 0.99);
    state.counters["max_ms"] = percentile(run.frameMillis, 1.0);
    state.counters["game_ms"] = mean(run.gameMillis);
    state.counters["gl_ms"] = mean(run.submitMillis);
    state.counters["swap_ms"] = mean(run.swapMillis);
    state.counters["draws"] = run.renderer->stats().meshDraws;
    state.counters["ui_draws"] = run.renderer->stats().uiDrawCalls;
    state.counters["lamps"] = run.renderer->stats().shadingLamps;
    state.counters["lamps_in_view"] = run.renderer->stats().lampsInView;
    state.counters["triangles"] = static_cast<double>(run.renderer->stats().triangles);
    state.counters["glow_px"] = static_cast<double>(run.renderer->stats().glowPixels);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const char* cores = std::getenv(kCoresVariable);
    const char* names[] = {"low", "medium", "high"};
    state.SetLabel(std::string(names[state.range(0)]) + ", " + (cores ? cores : "all") + " cores");
}

void mainMenuFrame(benchmark::State& state) {
    measureFrames(state, game::kMainMenuScene, 1.0);
}
// Race scenes a few seconds in, once the countdown has passed and traffic is on the road.
void dayRaceFrame(benchmark::State& state) {
    measureFrames(state, kDayScene, 5.0);
}
void nightRaceFrame(benchmark::State& state) {
    measureFrames(state, kNightScene, 5.0);
}
void rainRaceFrame(benchmark::State& state) {
    measureFrames(state, kRainScene, 5.0);
}

constexpr int kFrames = 300;

BENCHMARK(mainMenuFrame)->Arg(2)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dayRaceFrame)
    ->DenseRange(0, 2)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(nightRaceFrame)
    ->DenseRange(0, 2)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(rainRaceFrame)
    ->DenseRange(0, 2)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Runs this program again with `cores` in the environment (and for "2", on two of the cores
/// this process may use, with llvmpipe on two threads); its exit status.
int runChild(char** argv, const std::string& cores) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LP_NUM_THREADS=", 15) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back(std::string(kCoresVariable) + "=" + cores);
    if (cores == "2") {
        env.emplace_back("LP_NUM_THREADS=2");
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/proc/self/exe", nullptr, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        std::fprintf(stderr, "bench_frontend cannot run itself: %s\n", std::strerror(spawned));
        return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

/// Keeps this process on the first two cores it may use.
void keepToTwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    cpu_set_t two;
    CPU_ZERO(&two);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    sched_setaffinity(0, sizeof(two), &two);
}

}  // namespace

int main(int argc, char** argv) {
    const char* cores = std::getenv(kCoresVariable);
    if (!cores) {
        const int all = runChild(argv, "all");
        const int two = runChild(argv, "2");
        return all != 0 ? all : two;
    }
    if (std::string(cores) == "2") {
        keepToTwoCores();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
