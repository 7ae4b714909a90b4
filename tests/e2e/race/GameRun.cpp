/*
 * Runs the game program through the shell and turns what it prints into a GameRun that tests can
 * query. The script, the profile and the captured output share one scratch folder, which must
 * exist before a run. Every run goes through playScriptByHand, and rectOf later searches the UI
 * array stored there.
 */
#include "GameRun.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace fs = std::filesystem;

fs::path scratchFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("rushline-" + name + "-" + std::to_string(::getpid()));
    // Process ids come round again, so leftovers of an earlier run could carry the same name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::optional<UiRect> rectOf(const GameRun& run, const std::string& path) {
    // Without a dump the array is null and iterates zero times, so the result is empty.
    for (const auto& entry : run.ui) {
        if (entry.value("path", "") == path) {
            const auto& r = entry.at("rect");
            return UiRect{r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(),
                          r.at(3).get<int>()};
        }
    }
    return std::nullopt;
}

GameRun playScript(const fs::path& folder, const std::string& script, const std::string& options) {
    return playScriptByHand(folder, script, "--autopilot " + options);
}

GameRun playScriptByHand(const fs::path& folder, const std::string& script,
                         const std::string& options) {
    const fs::path scriptFile = folder / "race.txt";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(scriptFile) << script;
    const fs::path out = folder / "out.txt";
    const std::string command = std::string(RUSHLINE_PATH) + " --headless " + options +
                                " --profile " + (folder / "profile.db").string() + " --script " +
                                scriptFile.string() + " --dump-prefs > " + out.string() + " 2>&1";
    GameRun run;
    run.status = WEXITSTATUS(std::system(command.c_str()));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) {
            // With exceptions off, a malformed line gives a discarded value, which a test's
            // is_object() check rejects.
            run.prefs = nlohmann::json::parse(line, nullptr, false);
        } else if (line.starts_with("[{")) {
            run.ui = nlohmann::json::parse(line, nullptr, false);
            for (const auto& entry : run.ui) {
                if (entry.contains("text")) {
                    run.texts[entry.value("path", "")] = entry.value("text", "");
                }
            }
        }
    }
    return run;
}

}  // namespace e2e
