/*
 * Fills the game's Options from the command line with CLI11 and works out where the profile is
 * stored when none is named. parseOptions sets the defaults, binds the options to fields and lets
 * the checks run during parsing. It returns an exit code when the program should stop, and nothing
 * when the game should go on.
 */
#include "Options.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include "platform/gameservices/GameServices.hpp"
#include "platform/netplay/ConnectionSettings.hpp"

namespace rushline {

std::filesystem::path defaultProfilePath() {
    // An empty variable counts as unset. With only HOME=/home/player the path is
    // /home/player/.local/share/rushline/profile.db; with neither variable the file lies in the
    // working directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::filesystem::path(data) / "rushline" / "profile.db";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "rushline" / "profile.db";
    }
    return std::filesystem::path("rushline-profile.db");
}

namespace {

/// "WxH" with each side 64..16384, or nothing.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
    constexpr int kMin = 64;
    constexpr int kMax = 16384;
    int width = 0;
    int height = 0;
    char x = 0;
    char rest = 0;
    // The fourth field exists to catch trailing text: "1280x720" reads exactly 3 items,
    // "1280x720p" reads 4 and "1280" only 1, so both of the latter are refused.
    const int read = std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest);
    if (read != 3 || (x != 'x' && x != 'X') || width < kMin || height < kMin || width > kMax ||
        height > kMax) {
        return std::nullopt;
    }
    return std::pair{width, height};
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Rushline: an endless highway among traffic."};
    // Set before the option is bound, so the help text can show it and it stays when --profile is
    // absent.
    options.profile = defaultProfilePath();
    app.add_flag("--headless", options.headless, "Run without a window, faster than real time");
    app.add_option("--profile", options.profile, "Store file of the player's profile")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--frame-time", options.frameTime, "Seconds each headless frame advances")
        ->check(CLI::Range(0.001, 0.333))
        ->capture_default_str();
    app.add_option("--script", options.script, "Automation script to play")
        ->check(CLI::ExistingFile);
    app.add_option("--relay", options.relay, "Duel relay server, HOST:PORT")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // A throwaway object tests the text with the same setRelay the session uses later,
                // so the two cannot disagree on what is valid. CLI11 takes an empty string from a
                // check as acceptance.
                platform::netplay::ConnectionSettings settings;
                return settings.setRelay(text) ? std::string() : "expected HOST:PORT";
            },
            "HOST:PORT"))
        ->capture_default_str();
    app.add_option("--account", options.account,
                   "Sign in to the game services as NAME (1 to 16 characters)")
        ->check(CLI::Validator(
            [](const std::string& name) {
                const auto problem = platform::gameservices::GameServices::checkName(name);
                return problem.empty() ? std::string() : problem;
            },
            "NAME"));
    app.add_flag("--autopilot", options.autopilot,
                 "Let the autopilot drive the player's car in every race");
    app.add_flag("--dump-prefs", options.dumpPrefs, "Print every game key as JSON at the end");
    app.add_flag("--dump-ui", options.dumpUi, "Print every active UI element as JSON at the end");
    app.add_option("--ads", options.ads, "Advert fill: fill, nofill or off")
        ->check(CLI::IsMember({"fill", "nofill", "off"}))
        ->capture_default_str();
    // Kept so that --import-profile can exclude it: giving both is a parse error.
    auto* exporting = app.add_option("--export-profile", options.exportProfile,
                                     "Write the whole profile to a JSON file, then stop");
    app.add_option("--import-profile", options.importProfile,
                   "Replace the profile with a JSON file's after checking it whole, keeping the "
                   "old one beside it, then stop (close the game first)")
        ->excludes(exporting);
    std::string window;
    app.add_option("--window", window, "Window size in points, WxH (default 1280x720)")
        ->check(
            [](const std::string& text) {
                return parseWindowSize(text) ? std::string()
                                             : std::string(
                                                   "expected WIDTHxHEIGHT, each 64 to "
                                                   "16384 (e.g. 1280x720)");
            },
            "WxH");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too; exit prints the help or the error and returns
        // the matching code, 0 for help.
        return app.exit(e);
    }
    // Counts tell a given option from its default: --window 1280x720 equals the default size, yet
    // GameSession must still prefer it to the stored resolution.
    options.seedGiven = app.count("--seed") > 0;
    options.windowGiven = app.count("--window") > 0;
    // A given size has already passed this same parser as a check; without --window the width and
    // height keep their defaults.
    if (const auto size = parseWindowSize(window)) {
        options.windowWidth = size->first;
        options.windowHeight = size->second;
    }
    return std::nullopt;
}

}  // namespace rushline
