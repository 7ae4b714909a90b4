#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace e2e {

/// What one headless run of the game left behind.
struct GameRun {
    int status = -1;
    std::string output;
    /// The dumped game keys (--dump-prefs), if the run printed them.
    nlohmann::json prefs;
    /// Path -> text of every active UI element (--dump-ui), if the run printed them.
    std::map<std::string, std::string> texts;
    /// The whole --dump-ui array, if the run printed it.
    nlohmann::json ui;
};

/// An element's rectangle from --dump-ui, in pixels of the reference resolution.
struct UiRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] int right() const { return x + width; }
    [[nodiscard]] int bottom() const { return y + height; }
    [[nodiscard]] bool overlaps(const UiRect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
};

/// The dumped rectangle of the active element at `path`, or nothing when the run did not show it.
[[nodiscard]] std::optional<UiRect> rectOf(const GameRun& run, const std::string& path);

/// A fresh folder for one test's files, unique to this process.
[[nodiscard]] std::filesystem::path scratchFolder(const std::string& name);

/// Plays `script` with the real game, headless, under the autopilot, on a profile in `folder`,
/// with `options` added (a seed, --dump-ui …); the prefs are always dumped.
[[nodiscard]] GameRun playScript(const std::filesystem::path& folder, const std::string& script,
                                 const std::string& options);

/// As `playScript`, with the player's input alone driving (no autopilot).
[[nodiscard]] GameRun playScriptByHand(const std::filesystem::path& folder,
                                       const std::string& script, const std::string& options);

}  // namespace e2e
