// The results panel of a whole race through the real game program, compared with what the race
// paid into the profile.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "GameRun.hpp"
#include "game/rewards/ExpLevelLimits.hpp"

namespace {

namespace fs = std::filesystem;

// It ends in a slash so that a row name can follow directly. As a plain pointer it needs a
// std::string on one side of each +, hence the conversions where a literal follows.
constexpr const char* kRows = "Canvas/GameOver/Content/Rows/";

using e2e::GameRun;

// Fixed notation with two places turns 1.5 into "1.50", whatever the locale. to_chars writes no
// terminating null, so the string has to end at result.ptr.
[[nodiscard]] std::string twoDecimals(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

/// The text at `path`, or "<absent>".
[[nodiscard]] std::string textAt(const GameRun& run, const std::string& path) {
    // find() leaves the map untouched and lets a missing row be compared like any other text,
    // where at() would throw.
    const auto found = run.texts.find(path);
    return found == run.texts.end() ? "<absent>" : found->second;
}

/// The whole number a results cell shows, or -1 when it shows none.
[[nodiscard]] int number(const GameRun& run, const std::string& row, const char* column) {
    const std::string text = textAt(run, kRows + row + "/" + column);
    // from_chars leaves the value alone when the text does not start with a number, so -1 survives
    // both for "<absent>" and for a cell without digits. Text after the digits is ignored.
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

/// The score of the run's "Race over" log line, or -1 when it has none.
[[nodiscard]] int loggedScore(const GameRun& run) {
    constexpr std::string_view kScore = ", score ";
    // The inner search fixes where the outer one begins, so a ", score " printed before the race
    // ended is not picked up. If "Race over in " is missing, the outer search starts at npos,
    // finds nothing and the result stays -1.
    const auto at = run.output.find(kScore, run.output.find("Race over in "));
    int value = -1;
    if (at != std::string::npos) {
        const char* first = run.output.data() + at + kScore.size();
        std::from_chars(first, run.output.data() + run.output.size(), value);
    }
    return value;
}

// Compares two separate records of one race: the balances dumped from the profile and the cells
// dumped from the panel. The finish at 1000000 cannot be reached in 60 seconds, so the race ends
// on the timer.
TEST(ResultsPanelRun, TheCountedResultsMatchWhatTheRacePaid) {
    const fs::path folder = e2e::scratchFolder("results-panel-run");
    const GameRun run = e2e::playScript(folder,
                                        "pref set SelectedModeIndex int 2\n"
                                        "pref set TimeAttackDistance int 1000000\n"
                                        "pref set timeAttacktime float 60\n"
                                        "pref set Currency int 1000\n"
                                        "pref set EXP int 300\n"
                                        "load 5\n"
                                        "wait 70\n"
                                        "expect active Canvas/GameOver/Content true\n",
                                        "--seed 3 --dump-ui");
    // Everything below works on the GameRun in memory, so the files are removed before the first
    // assertion can leave the test.
    fs::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(run.prefs.is_object()) << run.output;

    // The script starts Currency at 1000, so the surplus is what this race paid. With 1240 in the
    // profile, for example, the Money cell has to show 240.
    const int coins = run.prefs.value("Currency", 0) - 1000;
    // Unlike the coins, experience keeps its starting 300, because the panel prints the total and
    // not the gain.
    const int experience = run.prefs.value("EXP", 0);
    ASSERT_GT(coins, 0) << run.output;
    EXPECT_EQ(number(run, "Money", "Value"), coins) << run.output;
    // A cell that is absent counts as -1 here, so a missing row also upsets the sum.
    EXPECT_EQ(number(run, "Distance", "Coins") + number(run, "NearMiss", "Coins") +
                  number(run, "Overspeed", "Coins") + number(run, "OppositeDirection", "Coins"),
              coins)
        << "a free race pays exactly its four measures";
    EXPECT_EQ(textAt(run, std::string(kRows) + "MissionBonus/Coins"), "<absent>")
        << "no mission, no bonus row";
    EXPECT_EQ(number(run, "Token", "Value"), run.prefs.value("Token", -1));
    EXPECT_EQ(textAt(run, std::string(kRows) + "Distance/Value"),
              twoDecimals(run.prefs.value("TotalDistance", 0.0f)));
    // The panel shows the points against the first limit they do not exceed. The comparison
    // includes equality, so points exactly on a limit are still shown against that limit and one
    // more point moves on to the next.
    int ceiling = game::kExpLevelLimits.front();
    for (const int limit : game::kExpLevelLimits) {
        if (experience <= limit) {
            ceiling = limit;
            break;
        }
    }
    EXPECT_EQ(textAt(run, "Canvas/GameOver/Content/Experience/Points"),
              "EXP " + std::to_string(experience) + "/" + std::to_string(ceiling));
    EXPECT_EQ(loggedScore(run), number(run, "Score", "Value"))
        << "the race's log line and the panel show the same score\n"
        << run.output;
}

// The finish at 2000 can be reached within the 300 seconds, unlike the 1000000 of the lost races,
// and the script checks the title to prove the win. EkCoin sets the bonus, so the 500 expected in
// the row below comes from the script.
TEST(ResultsPanelRun, AWonMissionShowsItsBonusAsARowSoTheCoinsAddUpToTheTotal) {
    const fs::path folder = e2e::scratchFolder("results-panel-bonus");
    const GameRun run = e2e::playScript(folder,
                                        "pref set Carrerse int 1\n"
                                        "pref set SelectedModeIndex int 2\n"
                                        "pref set TimeAttackDistance int 2000\n"
                                        "pref set timeAttacktime float 300\n"
                                        "pref set EkCoin int 500\n"
                                        "pref set Currency int 1000\n"
                                        "load 5\n"
                                        "wait 150\n"
                                        "expect text Canvas/GameOver/Content/Title \"YOU WIN\"\n",
                                        "--seed 3 --dump-ui");
    fs::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const int coins = run.prefs.value("Currency", 0) - 1000;
    EXPECT_EQ(number(run, "MissionBonus", "Coins"), 500);
    EXPECT_EQ(textAt(run, std::string(kRows) + "MissionBonus/Name"), "MISSION BONUS");
    EXPECT_EQ(number(run, "Money", "Value"), coins);
    // The bonus is part of what Currency gained, so the same four measures that add up alone in a
    // free race need it as a fifth term here.
    EXPECT_EQ(number(run, "Distance", "Coins") + number(run, "NearMiss", "Coins") +
                  number(run, "Overspeed", "Coins") + number(run, "OppositeDirection", "Coins") +
                  number(run, "MissionBonus", "Coins"),
              coins)
        << "the coin rows add up to the total";
}

TEST(ResultsPanelRun, OnlyARaceThatOfferedAMissionBonusShowsTheBonusRow) {
    // One race setup: the prefs that start it, the title it must end with and whether the bonus
    // row is expected. In these cases the row goes with an EkCoin above zero, not with Carrerse
    // alone, as the second case shows.
    struct Case {
        const char* name;
        const char* start;
        const char* title;
        bool bonusRow;
    };
    // Each race is lost: the time runs out long before the finish.
    const Case cases[] = {
        {"quick race", "pref set EkCoin int 0\n", "YOUR SCORE", false},
        {"quick race after a mission left by HOME",
         "pref set Carrerse int 1\npref set EkCoin int 0\n", "YOUR SCORE", false},
        {"lost mission", "pref set Carrerse int 1\npref set EkCoin int 500\n", "YOU LOSE", true},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, since all three share the assertions below.
        SCOPED_TRACE(c.name);
        // The name is the same on each pass, and scratchFolder empties the folder first, so no
        // case sees the profile of the one before.
        const fs::path folder = e2e::scratchFolder("results-panel-bonus-row");
        const GameRun run = e2e::playScript(folder,
                                            std::string(c.start) +
                                                "pref set SelectedModeIndex int 2\n"
                                                "pref set TimeAttackDistance int 1000000\n"
                                                "pref set timeAttacktime float 6\n"
                                                "load 3\n"
                                                "wait 14\n"
                                                "expect text Canvas/GameOver/Content/Title \"" +
                                                c.title + "\"\n",
                                            "--dump-ui");
        fs::remove_all(folder);
        ASSERT_EQ(run.status, 0) << run.output;
        // A lost mission shows the row with 0 coins, while a race without a bonus has no row and
        // number() gives -1. The two values keep an empty reward apart from a missing row.
        EXPECT_EQ(number(run, "MissionBonus", "Coins"), c.bonusRow ? 0 : -1);
        // The rows keep one pitch whether the bonus row is there or not.
        std::vector<std::string> column = {"Overspeed", "OppositeDirection", "Money", "Token"};
        if (c.bonusRow) {
            // Position 2 lies between OppositeDirection and Money, so the list keeps the order in
            // which the rows stand on the panel.
            column.insert(column.begin() + 2, "MissionBonus");
        }
        const auto first = e2e::rectOf(run, kRows + column[0]);
        const auto second = e2e::rectOf(run, kRows + column[1]);
        ASSERT_TRUE(first && second);
        // The pitch is measured from top edge to top edge on the two rows above the place of the
        // bonus row, so it does not depend on whether that row is there.
        const int pitch = second->y - first->y;
        EXPECT_GT(pitch, 0);
        // Starts at 1 because rows 0 and 1 set the pitch. Four rows leave two pairs to check, five
        // leave three, and the added pairs are those around the bonus row.
        for (std::size_t i = 1; i + 1 < column.size(); ++i) {
            const auto upper = e2e::rectOf(run, kRows + column[i]);
            const auto lower = e2e::rectOf(run, kRows + column[i + 1]);
            ASSERT_TRUE(upper && lower) << column[i];
            EXPECT_EQ(lower->y - upper->y, pitch) << column[i] << " to " << column[i + 1];
        }
    }
}

TEST(ResultsPanelRun, TheTitleTheDuelLineTheHeaderAndTheRowsLieOneBelowTheOther) {
    // The duel line is empty outside a duel, but its place is kept, so a race shows where it goes.
    const fs::path folder = e2e::scratchFolder("results-panel-stack");
    const GameRun run = e2e::playScript(folder,
                                        "pref set SelectedModeIndex int 2\n"
                                        "pref set TimeAttackDistance int 1000000\n"
                                        "pref set timeAttacktime float 6\n"
                                        "load 3\n"
                                        "wait 14\n"
                                        "expect active Canvas/GameOver/Content true\n",
                                        "--dump-ui");
    fs::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string content = "Canvas/GameOver/Content/";
    // Each inner list holds elements that stand side by side, and each of them must end above
    // every element of the next list. The four lists give five pairs: one from title to duel line,
    // two from there to the header cells and two from those to the score.
    const std::vector<std::vector<std::string>> topToBottom = {
        {content + "Title"},
        {content + "DuelResult"},
        {std::string(kRows) + "Header/Result", std::string(kRows) + "Header/Coins"},
        {std::string(kRows) + "Score"},
    };
    for (std::size_t i = 0; i + 1 < topToBottom.size(); ++i) {
        for (const std::string& upper : topToBottom[i]) {
            for (const std::string& lower : topToBottom[i + 1]) {
                const auto above = e2e::rectOf(run, upper);
                const auto below = e2e::rectOf(run, lower);
                ASSERT_TRUE(above && below) << upper << ", " << lower;
                // Equality passes, so this alone would accept elements that touch; the gap is
                // checked separately below.
                EXPECT_LE(above->bottom(), below->y) << upper << " reaches into " << lower;
            }
        }
    }
    // The duel line stands off the header as one row stands off the next, not flush on it.
    const auto score = e2e::rectOf(run, std::string(kRows) + "Score");
    const auto distance = e2e::rectOf(run, std::string(kRows) + "Distance");
    const auto duel = e2e::rectOf(run, content + "DuelResult");
    const auto header = e2e::rectOf(run, std::string(kRows) + "Header/Result");
    ASSERT_TRUE(score && distance && duel && header);
    // This is the empty space between two rows, not their pitch. With Score from 100 to 130 and
    // Distance starting at 140 the gap is 10, and the header must then start at least 10 below the
    // duel line.
    const int rowGap = distance->y - score->bottom();
    // With a gap of zero or less the next check would accept a duel line flush on the header.
    ASSERT_GT(rowGap, 0);
    EXPECT_GE(header->y - duel->bottom(), rowGap);
}

/// The lowest bottom edge among the active buttons under `prefix`.
[[nodiscard]] int lowestButton(const GameRun& run, const std::string& prefix) {
    // Stays -1 when no button matches, which the caller must rule out before using it.
    int lowest = -1;
    for (const auto& entry : run.ui) {
        const std::string path = entry.value("path", "");
        if (entry.value("kind", "") == "button" && path.starts_with(prefix)) {
            // The path was just read from run.ui, so rectOf is bound to find an entry and the
            // result can be dereferenced. The lowest button is the one with the largest bottom, as
            // y grows downwards.
            lowest = std::max(lowest, e2e::rectOf(run, path)->bottom());
        }
    }
    return lowest;
}

// Room enough that a thumb reaching for a button does not land on the advert.
constexpr int kRoomAboveBanner = 20;

// Checks two screens with one rule: the results after a race that ends on the timer, and the pause
// buttons after a tap during a race.
TEST(ResultsPanelRun, TheResultsAndPauseButtonsStandWellAboveTheBanner) {
    const fs::path folder = e2e::scratchFolder("results-panel-banner");
    const GameRun results = e2e::playScript(folder,
                                            "pref set SelectedModeIndex int 2\n"
                                            "pref set TimeAttackDistance int 1000000\n"
                                            "pref set timeAttacktime float 6\n"
                                            "load 3\n"
                                            "wait 14\n"
                                            "expect active Canvas/GameOver/Content true\n"
                                            "expect active AdCanvas/Banner true\n",
                                            "--dump-ui --ads fill");
    // Uses the same folder as the first run. That is possible because the script and output files
    // are overwritten and the first run's results are already in memory.
    const GameRun paused = e2e::playScript(folder,
                                           "load 3\nwait 6\ntap 1200 50\nframes 3\n"
                                           "expect active Canvas/Gameplay/PauseButtons true\n"
                                           "expect active AdCanvas/Banner true\n",
                                           "--dump-ui --ads fill");
    fs::remove_all(folder);
    // The list holds pointers because the elements of an initializer list are copies, and each
    // GameRun carries its whole output and UI dump.
    for (const auto& [run, buttons] : {std::pair{&results, "Canvas/GameOver/Content/"},
                                       std::pair{&paused, "Canvas/Gameplay/PauseButtons/"}}) {
        ASSERT_EQ(run->status, 0) << run->output;
        const auto banner = e2e::rectOf(*run, "AdCanvas/Banner");
        ASSERT_TRUE(banner) << buttons;
        const int lowest = lowestButton(*run, buttons);
        // Without this, a prefix that matches no button would give -1 and make the room above the
        // banner look ample.
        ASSERT_GT(lowest, 0) << buttons;
        // The room runs from the lowest button's bottom to the banner's top: a button ending at
        // 650 passes with a banner at 670, and one ending at 651 does not.
        EXPECT_GE(banner->y - lowest, kRoomAboveBanner) << buttons;
    }
}

}  // namespace
