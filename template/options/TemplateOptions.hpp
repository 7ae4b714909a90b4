#pragma once

#include <string_view>

namespace engine {
class Engine;
class Store;
}  // namespace engine

namespace racing {

/// The stored option keys of the racing template and how they read. An option is on
/// when its stored integer is exactly 1, as every stored switch of the game reads.
class TemplateOptions {
public:
    static constexpr std::string_view kBloom = "Bloom";
    static constexpr std::string_view kHQLights = "HQLights";
    static constexpr std::string_view kLensFlare = "LensFlare";

    /// The run's store, or nullptr with one log line for the whole run when it has none.
    [[nodiscard]] static engine::Store* store(engine::Engine& engine);
    /// Whether `key` is on; `absentOn` when it is not stored.
    [[nodiscard]] static bool isOn(const engine::Store& store, std::string_view key, bool absentOn);
    /// Stores `on` as 1 or 0 when `key` is not stored yet.
    static void writeWhenAbsent(engine::Store& store, std::string_view key, bool on);
};

}  // namespace racing
