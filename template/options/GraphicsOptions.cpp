/*
 * Turns the stored graphics options into the renderer's quality on each `render` call. While no
 * preset is stored, `timeFrame` first counts frames and measures their CPU cost, then picks a
 * preset once and hands it to the keeper or to `storePreset`. Reading never corrects the store: a
 * stray preset is clamped for drawing and only logged.
 */
#include "template/options/GraphicsOptions.hpp"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderWorld.hpp"
#include "engine/store/StoreModule.hpp"
#include "template/options/TemplateOptions.hpp"

namespace racing {
namespace {

using Level = engine::RenderQuality::Level;

double usableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The affinity mask can allow fewer cores than the machine has, as under a container's CPU
    // set. If the call fails, the hardware count below is used.
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        return std::max(CPU_COUNT(&allowed), 1);
    }
#endif
    // `hardware_concurrency` may return 0 when the count is unknown, and `busyMillis` divides by
    // this result.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

const char* nameOf(Level level) {
    switch (level) {
        case Level::Low:
            return "low";
        case Level::Medium:
            return "medium";
        case Level::High:
            return "high";
    }
    return "high";
}

/// The CPU time of every thread of the process (a software renderer's among them) spread over
/// the cores it may run on: what a frame costs however the frames are paced.
double busyMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto millis = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    // User and system time together: 80 ms of work on 8 usable cores counts as 10 ms.
    return (millis(usage.ru_utime) + millis(usage.ru_stime)) / usableCores();
}

}  // namespace

engine::RenderQuality GraphicsOptions::qualityOf(const engine::Store& store) {
    const int stored = store.getInt(kGraphicsQuality, static_cast<int>(Level::High));
    // Clamped before the cast, so a stored 7 reads as high and -1 as low.
    const auto level = static_cast<Level>(std::clamp(stored, 0, 2));
    engine::RenderQuality quality = engine::RenderQuality::preset(level);
    // The preset's own value is the fallback, so a switch that was never stored follows the
    // preset.
    quality.bloom = TemplateOptions::isOn(store, TemplateOptions::kBloom, quality.bloom);
    quality.hqLights = TemplateOptions::isOn(store, TemplateOptions::kHQLights, quality.hqLights);
    quality.lensFlare =
        TemplateOptions::isOn(store, TemplateOptions::kLensFlare, quality.lensFlare);
    return quality;
}

Level GraphicsOptions::presetFor(double meanMillis) {
    // Both limits are inclusive: 9.0 ms still gives high, 22.0 medium and 22.1 low.
    if (meanMillis <= kHighUpToMillis) {
        return Level::High;
    }
    return meanMillis <= kMediumUpToMillis ? Level::Medium : Level::Low;
}

void GraphicsOptions::storePreset(engine::Store& store, Level level) {
    const engine::RenderQuality quality = engine::RenderQuality::preset(level);
    store.setInt(kGraphicsQuality, static_cast<int>(level));
    // The switches are written too because `qualityOf` lays stored ones over the preset; old
    // values left behind would override the new level.
    store.setInt(TemplateOptions::kBloom, quality.bloom ? 1 : 0);
    store.setInt(TemplateOptions::kHQLights, quality.hqLights ? 1 : 0);
    store.setInt(TemplateOptions::kLensFlare, quality.lensFlare ? 1 : 0);
}

void GraphicsOptions::render(engine::Engine& engine) {
    auto* world = engine.findModule<engine::RenderWorld>();
    auto* storeModule = engine.findModule<engine::StoreModule>();
    if (!world || !storeModule) {
        return;
    }
    engine::Store& store = storeModule->store();
    // Only the preset key marks a first start, so switches written by `KV_ImageEffects::awake` do
    // not prevent the timing. `chosen_` ends it even if the keeper stores nothing under this key.
    if (!chosen_ && !store.hasKey(kGraphicsQuality)) {
        timeFrame(engine, store);
    }
    warnOfStrayPreset(store);
    // Comes after the timing, so a preset stored in this call is applied in the same call.
    world->setQuality(qualityOf(store));
}

void GraphicsOptions::warnOfStrayPreset(const engine::Store& store) {
    const int stored = store.getInt(kGraphicsQuality, static_cast<int>(Level::High));
    if (stored >= 0 && stored <= 2) {
        warned_.reset();
        return;
    }
    // An empty `warned_` differs from any number. A steady 7 is logged once, while 7, then 1, then
    // 7 again is logged twice, since the valid value resets it.
    if (warned_ != stored) {
        warned_ = stored;
        engine::Log::warning("Graphics quality " + std::to_string(stored) +
                             " is no preset; drawing at " +
                             nameOf(static_cast<Level>(std::clamp(stored, 0, 2))));
    }
}

// Relies on `render` having found the render world, which is used here without a check.
void GraphicsOptions::timeFrame(engine::Engine& engine, engine::Store& store) {
    // Only frames that draw a scene tell what a race will cost.
    const auto* world = engine.findModule<engine::RenderWorld>();
    // Holds the count back until the first frame with a camera; from then on each call counts.
    if (!world->frame().camera && framesSeen_ == 0) {
        return;
    }
    ++framesSeen_;
    if (framesSeen_ == kWarmUpFrames) {
        // The clock starts at frame 20 and is read again at frame 50, which spans exactly the 30
        // timed frames.
        timingStart_ = busyMillis();
    }
    if (framesSeen_ < kWarmUpFrames + kTimedFrames) {
        return;
    }
    const double meanMillis = (busyMillis() - timingStart_) / kTimedFrames;
    const Level level = presetFor(meanMillis);
    // Set whichever way the choice is kept, so the measuring happens once a run.
    chosen_ = true;
    if (keepChoice_) {
        keepChoice_(level);
    } else {
        storePreset(store, level);
    }
    char mean[32];
    std::snprintf(mean, sizeof(mean), "%.1f", meanMillis);
    engine::Log::info(std::string("Graphics: ") + mean + " ms of CPU a frame at the high preset, " +
                      nameOf(level) + " chosen");
}

}  // namespace racing
