#include "Options.hpp"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace rushline {

std::filesystem::path defaultProfilePath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::filesystem::path(data) / "rushline" / "profile.db";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "rushline" / "profile.db";
    }
    return std::filesystem::path("rushline-profile.db");
}

std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Rushline: an endless highway among traffic."};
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
    app.add_flag("--dump-prefs", options.dumpPrefs, "Print every game key as JSON at the end");
    app.add_flag("--dump-ui", options.dumpUi, "Print every active UI element as JSON at the end");
    app.add_option("--ads", options.ads, "Advert fill: fill, nofill or off")
        ->check(CLI::IsMember({"fill", "nofill", "off"}))
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    options.seedGiven = app.count("--seed") > 0;
    return std::nullopt;
}

}  // namespace rushline
