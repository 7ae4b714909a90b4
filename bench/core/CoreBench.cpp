// Frame overhead of the engine core with idle behaviours: what every frame costs before any game
// logic runs.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.hpp"

namespace {

struct Idle : engine::Behaviour {
    void update() override {}
};

void idleBehaviours(benchmark::State& state) {
    engine::Engine engine;
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        engine.createEntity("idle").addComponent<Idle>();
    }
    engine.frame(1.0 / 60.0);
    for (auto _ : state) {
        engine.frame(1.0 / 60.0);
    }
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(idleBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
