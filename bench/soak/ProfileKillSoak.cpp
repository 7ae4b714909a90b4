// Kills the real game with SIGKILL, again and again, while it races under the autopilot on one
// profile, and checks the profile after every kill: SQLite finds it sound, nothing is moved
// aside, no counter ever falls, and every race's payment is whole (coins and experience grow by
// the same money in one frame, so their difference never changes).
//
// usage: bench_profile_kill_soak --game PATH [--kills N] [--seed N] [--max-delay-ms N]
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The seeding's coins; races pay coins and experience alike, so coins - experience stays this.
constexpr std::int64_t kSeedCoins = 3500;
// Keys the soak's races only ever add to.
const char* const kRisingKeys[] = {"Currency",         "EXP",        "Token",
                                   "TotalPlayedCount", "TotalCombo", "TotalDistance"};

struct Options {
    std::string game;
    int kills = 1000;
    unsigned seed = 1;
    // The longest time a run gets before its kill; the delay is drawn evenly from 0 up to and
    // including this.
    int maxDelayMs = 600;
};

// What one reading of the database found. `problem` holds SQLite's verdict even when the profile
// is sound, so `sound` is the field to test.
struct Profile {
    bool sound = false;
    std::string problem;
    std::map<std::string, double> values;

    // A missing key reads as 0. That lets the first reading be compared with an empty Profile, and
    // makes a counter that vanishes after being positive show up as a fall.
    [[nodiscard]] double get(const std::string& key) const {
        const auto it = values.find(key);
        return it == values.end() ? 0.0 : it->second;
    }
};

// Opens the database after a kill, asks SQLite for its verdict and loads the numbers. It opens for
// writing because SQLite may have to roll back a journal the kill left behind, and without the
// create flag, so a missing file is an error and not a new empty database.
Profile readProfile(const fs::path& file) {
    Profile profile;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        profile.problem = std::string("cannot open: ") + sqlite3_errmsg(db);
        // SQLite usually hands out a handle even when opening fails, so it is closed here, after
        // its message has been copied.
        sqlite3_close(db);
        return profile;
    }
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // If preparing failed, `check` is null and the step returns an error, which leads to the
    // branch below with the profile still unsound. A damaged database can give several rows; the
    // first is enough for the report.
    if (sqlite3_step(check) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        profile.sound = verdict != nullptr && std::strcmp(verdict, "ok") == 0;
        profile.problem = verdict != nullptr ? verdict : "no verdict";
    } else {
        profile.problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries WHERE space = ''", -1, &select,
                       nullptr);
    // `select` stays null when the query cannot be prepared, for instance without the table, and
    // `values` is then left empty.
    while (select != nullptr && sqlite3_step(select) == SQLITE_ROW) {
        // Copied at once, because SQLite's text pointer does not outlive the next step.
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int kind = sqlite3_column_int(select, 1);
        const std::int64_t number = sqlite3_column_int64(select, 2);
        if (kind == 0) {
            profile.values[key] = static_cast<double>(number);
        } else if (kind == 1) {
            // Kind 1 stores a float's bit pattern as an integer: 1065353216 is 0x3F800000 and
            // reads back as 1.0. The cast keeps the low 32 bits, so a sign-extended negative value
            // decodes correctly too.
            profile.values[key] = std::bit_cast<float>(static_cast<std::uint32_t>(number));
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return profile;
}

// Writes the commands that each run of the game is given. The load numbers cycle from 2 to 9: race
// 0 loads 2, race 7 loads 9 and race 8 loads 2 again.
void writeScript(const fs::path& file) {
    std::ofstream script(file);
    script << "wait 3.2\n"
              "pref set SelectedModeIndex int 2\n"
              "pref set TimeAttackDistance int 1000000\n"
              "pref set timeAttacktime float 4\n";
    for (int race = 0; race < 400; ++race) {
        script << "load " << 2 + race % 8 << "\nwait 10\n";
    }
    script << "quit\n";
}

// Forks and replaces the child with the game, its output sent to /dev/null so that the soak's own
// reports stay readable. The parent gets the child's pid and must wait for it.
pid_t startGame(const Options& options, const fs::path& profile, const fs::path& script,
                unsigned seed) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string seedText = std::to_string(seed);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The argument list is variadic, so the null that ends it needs an explicit pointer type.
        execl(options.game.c_str(), options.game.c_str(), "--headless", "--autopilot", "--ads",
              "off", "--seed", seedText.c_str(), "--profile", profile.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        // Reached when the exec failed. _exit leaves the stdio buffers and exit handlers inherited
        // from the parent alone. If it happens before the kill, main reports it as a game that
        // ended with status 127.
        _exit(127);
    }
    return child;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--game") {
            options.game = value;
        } else if (name == "--kills") {
            options.kills = std::atoi(value);
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(std::atoi(value));
        } else if (name == "--max-delay-ms") {
            options.maxDelayMs = std::atoi(value);
        } else {
            return false;
        }
    }
    // atoi gives 0 for text that is no number, so `--kills abc` is turned away here, while a seed
    // of 0 is accepted.
    return !options.game.empty() && options.kills > 0 && options.maxDelayMs > 0;
}

// Goes by file names directly in the folder: one containing ".corrupt-" counts as a profile set
// aside.
bool anythingMovedAside(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s --game PATH [--kills N] [--seed N] [--max-delay-ms N]\n",
                     argv[0]);
        return 2;
    }
    // The pid keeps soaks running at the same time apart; the removal clears what an earlier
    // process with the same pid may have left.
    const fs::path folder =
        fs::temp_directory_path() / ("rushline-kill-soak-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path profile = folder / "profile.db";
    const fs::path script = folder / "races.txt";
    writeScript(script);

    // One generator supplies both the game's seed and the delay, in turn, so the same --seed
    // repeats the same pairs. Where in its work the game is hit still varies with the machine.
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> delay(0, options.maxDelayMs);
    Profile last;
    int failures = 0;
    int changedByKill = 0;
    int exitedBeforeKill = 0;
    const auto started = std::chrono::steady_clock::now();
    // Each run continues on the profile the previous one left, so counters build up over the
    // kills. The loop ends after the first kill with a failure, but that kill still goes through
    // the remaining checks and may report several.
    for (int kill = 1; kill <= options.kills && failures == 0; ++kill) {
        const pid_t game = startGame(options, profile, script, random());
        usleep(static_cast<useconds_t>(delay(random)) * 1000);
        int status = 0;
        // With WNOHANG the call returns 0 while the game runs and its pid once it has ended. In
        // the second case the child is already reaped, so no signal may be sent to that pid; the
        // profile is checked all the same.
        if (waitpid(game, &status, WNOHANG) == game) {
            ++exitedBeforeKill;
            std::fprintf(stderr, "kill %d: the game ended by itself (%s %d)\n", kill,
                         WIFEXITED(status) ? "exit status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        } else {
            ::kill(game, SIGKILL);
            // Blocks until the process is really gone, so its file locks are released and it can
            // write no more when the profile is read.
            waitpid(game, &status, 0);
        }
        if (!fs::exists(profile)) {
            continue;  // killed before the store was created
        }
        const Profile now = readProfile(profile);
        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "kill %d: %s\n", kill, what.c_str());
            ++failures;
        };
        if (!now.sound) {
            fail("the profile is not sound: " + now.problem);
        }
        if (anythingMovedAside(folder)) {
            fail("the profile was moved aside");
        }
        const double coins = now.get("Currency");
        const double experience = now.get("EXP");
        const bool seeded = now.get("ilkAcilis") == 1.0;
        // Once seeded, a race paying 250 gives 3750 coins and 250 experience, still 3500 apart;
        // 3750 coins with 0 experience would be half a payment. Before seeding, both must be 0, so
        // a half-written seeding is caught as well.
        if (seeded ? coins - experience != kSeedCoins : coins != 0.0 || experience != 0.0) {
            fail("a payment is torn: " + std::to_string(coins) + " coins, " +
                 std::to_string(experience) + " experience");
        }
        // Compared with the last profile that was read, not with the last kill, as kills that
        // found no file leave `last` alone. An equal value passes.
        for (const char* key : kRisingKeys) {
            if (now.get(key) < last.get(key)) {
                fail(std::string(key) + " fell from " + std::to_string(last.get(key)) + " to " +
                     std::to_string(now.get(key)));
            }
        }
        // Compares the whole map, so a change in a single key counts.
        changedByKill += now.values != last.values ? 1 : 0;
        last = now;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%d kills in %.0f s (%d runs ended before their kill); the profile changed "
        "between %d of them; races paid %.0f, coins %.0f, experience %.0f, "
        "distance %.2f km; %d failures\n",
        options.kills, seconds, exitedBeforeKill, changedByKill, last.get("TotalPlayedCount"),
        last.get("Currency"), last.get("EXP"), last.get("TotalDistance"), failures);
    fs::remove_all(folder);
    // Without a paid race the payment and counter checks had nothing to catch, so the run is
    // failed and not passed. The exit status is 2 for bad arguments, 1 for a failure or this case,
    // and 0 otherwise.
    if (failures == 0 && last.get("TotalPlayedCount") < 1.0) {
        std::fprintf(stderr, "no race was ever paid: the soak tested nothing\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
