// A race as the game runs it headless: the game's modules and scenes, the player's car under the
// autopilot among traffic, in the first race scene with 10, 22, 50 and 64 traffic cars and in
// two scenes with their own traffic. Reports CPU time per frame (mean, p99, max), simulated race
// seconds per real second and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "GameModules.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceAutopilot.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/scenes/RaceScene.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

/// A one-way race that never ends on its own; the autopilot keeps clear of traffic.
struct Race {
    engine::LogCapture quiet;
    engine::Engine engine{11};
    int subscription = 0;

    /// A race in `scene`, with `trafficCars` in place of the scene's own traffic unless -1.
    Race(int scene, int trafficCars) {
        const auto modules = rushline::addGameModules(engine, {});
        game::registerGameScenes(engine);
        if (trafficCars >= 0) {
            engine.scenes().add(
                scene, game::raceSceneName(scene),
                [scene, trafficCars](engine::Engine& e) { withTraffic(e, scene, trafficCars); });
        }
        modules.store->setInt("SelectedModeIndex", 0);
        subscription = game::KV_PlayerHandler::OnPlayerSpawned.subscribe(
            [](game::KV_PlayerHandler& run) { game::attachAutopilot(run, 11); });
        engine.loadFirstScene(scene);
        for (int i = 0; i < 300; ++i) {  // past the countdown, up to speed
            engine.frame(kFrameTime);
        }
    }
    ~Race() { game::KV_PlayerHandler::OnPlayerSpawned.unsubscribe(subscription); }

    /// The race scene with its traffic pool switched off before it wakes and one of `cars` in
    /// its place.
    static void withTraffic(engine::Engine& e, int scene, int cars) {
        game::buildRaceScene(e, scene);
        engine::Entity* own = e.find("World/KV_TrafficPooling");
        own->setActive(false);
        racing::TrafficSettings traffic =
            own->getComponent<racing::KV_TrafficPooling>()->settings();
        traffic.carCount = cars;
        e.createEntity("KV_TrafficPooling", own->parent())
            .addComponent<racing::KV_TrafficPooling>(traffic);
    }
};

void raceFrame(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        race.engine.frame(kFrameTime);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    double total = 0.0;
    for (double m : micros) {
        total += m;
    }
    const double mean = total / static_cast<double>(micros.size());
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] =
        micros[static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1))];
    state.counters["max_us"] = micros.back();
    state.counters["sim_s_per_s"] = kFrameTime * 1e6 / mean;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// {scene, traffic cars}; -1 keeps the scene's own traffic.
BENCHMARK(raceFrame)
    ->Args({2, 10})
    ->Args({2, 22})
    ->Args({2, 50})
    ->Args({2, 64})
    ->Args({2, -1})
    ->Args({7, -1})
    ->Iterations(6000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
