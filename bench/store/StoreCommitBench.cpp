// Store commit latency per frame on a real file, for 1 and 20 changed keys. The file lives in a
// folder under the working directory, so run it from the disk to be measured.
#include "engine/store/Store.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kProfileKeys = 400;
// A scene load about once a minute at 60 frames a second checkpoints, off the frame path.
constexpr int kFramesPerCheckpoint = 3600;

class BenchFolder {
public:
    BenchFolder()
        : path_(std::filesystem::current_path() / ("bench-store-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Keys of all three kinds, as a frame's changes mix coins, distances and plate texts.
void setKey(engine::Store& store, int index, std::int32_t frame) {
    const std::string key = "BenchKey" + std::to_string(index);
    switch (index % 3) {
        case 0:
            store.setInt(key, frame);
            break;
        case 1:
            store.setFloat(key, static_cast<float>(frame) * 0.25f);
            break;
        default:
            store.setString(key, "plate-" + std::to_string(frame));
            break;
    }
}

void reportLatency(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    const double mean =
        std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    const auto p99Index = static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1));
    state.counters["mean_us"] = mean;
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[p99Index];
    state.counters["max_us"] = micros.back();
}

void BM_StoreCommit(benchmark::State& state) {
    const int changedKeys = static_cast<int>(state.range(0));
    BenchFolder folder;
    auto store = engine::Store::open(folder.path() / "profile.db");
    for (int i = 0; i < kProfileKeys; ++i) {
        setKey(*store, i, 0);
    }
    store->checkpoint();

    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < changedKeys; ++i) {
            setKey(*store, i, frame);
        }
        const auto start = std::chrono::steady_clock::now();
        store->commit();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
        if (frame % kFramesPerCheckpoint == 0) {
            store->checkpoint();
        }
    }
    reportLatency(state, std::move(micros));
}

BENCHMARK(BM_StoreCommit)
    ->ArgName("changed_keys")
    ->Arg(1)
    ->Arg(20)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
