#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/EngineModule.hpp"
#include "engine/render/RenderQuality.hpp"

namespace engine {
class Store;
}  // namespace engine

namespace racing {

/// The graphics options as the renderer applies them: the quality preset stored under
/// "GraphicsQuality" (0 low, 1 medium, 2 high) with the "Bloom", "HQLights" and "LensFlare"
/// switches over it, read every frame so that a change shows at once. On a first start, when no
/// preset is stored, it measures the first frames drawn at the high preset (the process's CPU
/// time spread over its cores, which a software renderer spends drawing) and stores the preset
/// this machine can afford with that preset's switches. Added to windowed runs before the
/// backend, so the frames it measures are the ones drawn.
class GraphicsOptions : public engine::EngineModule {
public:
    static constexpr std::string_view kGraphicsQuality = "GraphicsQuality";

    /// Frames drawn before the timing starts (the first ones compile shaders and load meshes).
    static constexpr int kWarmUpFrames = 20;
    /// Frames timed.
    static constexpr int kTimedFrames = 30;
    /// Mean frame costs, in milliseconds, up to which the first start picks high, then medium.
    static constexpr double kHighUpToMillis = 9.0;
    static constexpr double kMediumUpToMillis = 22.0;

    /// The quality `store` asks for: its preset, or high while none is stored, with the stored
    /// switches over it. A stored preset out of range counts as the nearest one.
    [[nodiscard]] static engine::RenderQuality qualityOf(const engine::Store& store);
    /// The preset a first start picks for a mean frame cost of `meanMillis` at high.
    [[nodiscard]] static engine::RenderQuality::Level presetFor(double meanMillis);
    /// Stores `level` and its switches, as the first start and the options do.
    static void storePreset(engine::Store& store, engine::RenderQuality::Level level);

    /// Keeps the preset a first start picks; by default through `storePreset`.
    using ChoiceKeeper = std::function<void(engine::RenderQuality::Level)>;

    explicit GraphicsOptions(ChoiceKeeper keepChoice = {}) : keepChoice_(std::move(keepChoice)) {}

    void render(engine::Engine& engine) override;

private:
    void timeFrame(engine::Engine& engine, engine::Store& store);
    /// One log line for each stray stored preset in a row.
    void warnOfStrayPreset(const engine::Store& store);

    ChoiceKeeper keepChoice_;
    int framesSeen_ = 0;
    bool chosen_ = false;  // once a run
    double timingStart_ = 0.0;
    std::optional<int> warned_;
};

}  // namespace racing
