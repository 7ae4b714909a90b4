// Headless start-up: from nothing to the end of the first frame of the boot scene, with a fresh
// profile file, as `rushline --headless` does it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/scenes/GameScenes.hpp"
#include "platform/ads/AdService.hpp"

namespace {

void startToFirstBootFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    const auto folder = std::filesystem::temp_directory_path() / "rushline-bench-startup";
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        const auto profile = folder / ("profile" + std::to_string(run++) + ".db");
        state.ResumeTiming();

        engine::Engine engine(1);
        engine.addModule(std::make_unique<platform::ads::AdService>(platform::ads::AdSettings{}));
        engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::open(profile)));
        game::registerGameScenes(engine);
        engine.loadFirstScene(game::kBootScene);
        engine.frame(1.0 / 60.0);
        benchmark::DoNotOptimize(engine.activeSceneIndex());
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(startToFirstBootFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
