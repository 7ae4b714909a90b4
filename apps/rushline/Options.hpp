#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rushline {

/// The game's command line.
struct Options {
    bool headless = false;
    std::filesystem::path profile;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double frameTime = 1.0 / 60.0;
    std::optional<std::filesystem::path> script;
    bool autopilot = false;
    bool dumpPrefs = false;
    bool dumpUi = false;
    std::string ads = "fill";
    /// The game-services account the run signs in as; empty leaves the stored account.
    std::string account;
    /// HOST:PORT of the duel relay.
    std::string relay = "127.0.0.1:7777";
    /// Write the profile to this JSON file and stop (`--export-profile FILE`).
    std::optional<std::filesystem::path> exportProfile;
    /// Replace the profile with this JSON file's and stop (`--import-profile FILE`).
    std::optional<std::filesystem::path> importProfile;
    /// The window's size in screen points (`--window WxH`).
    int windowWidth = 1280;
    int windowHeight = 720;
    /// `--window` was given, so it wins over the size chosen in the options.
    bool windowGiven = false;
};

/// The store file used when --profile is not given: $XDG_DATA_HOME/rushline/profile.db.
[[nodiscard]] std::filesystem::path defaultProfilePath();

/// Parses the command line; returns an exit code when the program should stop at once (help or
/// an error, already printed).
[[nodiscard]] std::optional<int> parseOptions(int argc, char** argv, Options& options);

}  // namespace rushline
