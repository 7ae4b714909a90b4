// Adverts in whole runs of the real game: the race's banner never lies over a control, the menu
// after a race answers taps at its bottom row, and the results panel's advert rewards pay what
// they promise.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "../race/GameRun.hpp"

namespace {

namespace fs = std::filesystem;

using e2e::GameRun;

/// A rectangle of the dump: x, y, width, height in reference pixels from the top-left.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The comparisons are strict, so rectangles that only touch do not overlap: one spanning x 0
    // to 100 and one starting at x 100 are apart.
    [[nodiscard]] bool overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    // All four edges must reach or pass the 1280 by 720 screen. A panel of 1280 by 719 is still
    // treated as an element that must keep clear of the banner.
    [[nodiscard]] bool coversTheScreen() const {
        return x <= 0 && y <= 0 && x + width >= 1280 && y + height >= 720;
    }
};

// at() throws when the entry has no "rect" or fewer than four numbers, so a malformed dump fails
// the test instead of yielding an empty rectangle.
Rect rectOf(const nlohmann::json& entry) {
    const auto& r = entry.at("rect");
    return {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
}

// The result points into run.ui and is valid only as long as that run lives. nullptr means the
// dump has no element with exactly this path.
const nlohmann::json* find(const GameRun& run, const std::string& path) {
    for (const auto& entry : run.ui) {
        if (entry.value("path", "") == path) {
            return &entry;
        }
    }
    return nullptr;
}

constexpr const char* kBanner = "AdCanvas/Banner";

/// The elements that share screen with the banner; canvases and full-screen backdrops aside,
/// since they lie under everything.
std::vector<std::string> underTheBanner(const GameRun& run) {
    std::vector<std::string> found;
    const nlohmann::json* banner = find(run, kBanner);
    if (!banner) {
        // A missing banner returns a marker, not an empty list; otherwise the test would pass
        // without having compared anything.
        return {"<no banner>"};
    }
    const Rect area = rectOf(*banner);
    for (const auto& entry : run.ui) {
        const std::string path = entry.value("path", "");
        const Rect rect = rectOf(entry);
        // The prefix match leaves out the banner and its children, which naturally lie within its
        // area.
        if (path.starts_with(kBanner) || rect.coversTheScreen()) {
            continue;
        }
        if (rect.overlaps(area)) {
            found.push_back(path);
        }
    }
    return found;
}

// Returns -1 when the text is missing or does not begin with a number, because from_chars then
// leaves the value untouched. Parsing stops at the first character that is not a digit.
[[nodiscard]] int shownNumber(const GameRun& run, const std::string& path) {
    const auto found = run.texts.find(path);
    int value = -1;
    if (found != run.texts.end()) {
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    }
    return value;
}

/// A 15-second time attack on scene 3 that ends on its results panel, from 1,000 coins and no
/// tokens or experience.
constexpr const char* kRaceToResults =
    "pref set SelectedModeIndex int 2\n"
    "pref set TimeAttackDistance int 1000000\n"
    "pref set timeAttacktime float 15\n"
    "pref set Currency int 1000\n"
    "pref set Token int 0\n"
    "pref set EXP int 0\n"
    "load 3\n"
    "wait 25\n"
    "expect active Canvas/GameOver/Content true\n";

// Bottom row of the results panel, centres in reference pixels.
constexpr const char* kTapGet500Coins = "tap 175 580\n";
constexpr const char* kTapDoubleWinnings = "tap 485 580\n";

class AdvertPlacementRun : public ::testing::Test {
protected:
    // Plays one script in a scratch folder that is removed afterwards, so no saved preferences
    // carry over to the next run. The fixed seed makes runs repeatable, and --dump-ui supplies the
    // elements that find() searches.
    GameRun play(const std::string& script, const std::string& options = "") {
        const fs::path folder = e2e::scratchFolder("advert-placement");
        GameRun run = e2e::playScript(folder, script, "--seed 5 --dump-ui " + options);
        fs::remove_all(folder);
        return run;
    }
};

TEST_F(AdvertPlacementRun, NothingOfTheRaceLiesUnderItsBanner) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Every case is a run of its own, and the layout examined is the one its script ends on.
    const Case cases[] = {
        {"driving", "load 2\nwait 8\n"},
        {"paused", "load 2\nwait 6\ntap 1200 50\n"},
        {"race options",
         "load 2\nwait 6\ntap 1200 50\ntap 840 340\n"
         "expect active Canvas/Gameplay/Options true\n"},
        {"results", kRaceToResults},
    };
    for (const Case& c : cases) {
        const GameRun run = play(c.script);
        // Checked before the layout, with the output attached, since the elements of a failed run
        // prove nothing. The assertion leaves the whole test, so later cases are not played.
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(underTheBanner(run), std::vector<std::string>{}) << c.name;
    }
}

TEST_F(AdvertPlacementRun, AfterARaceTheMenuBottomRowAnswersTapsAndTheBannerIsGone) {
    // From the menu into a one-way race by taps, out through the pause panel's HOME, then every
    // bottom-row button opens its panel and BACK returns.
    std::string script =
        "wait 3.2\n"
        "tap 1200 35\n"
        "tap 140 660\n"
        "tap 205 352\n"
        "wait 9\n"
        "expect active Canvas/Gameplay true\n"
        "expect active AdCanvas/Banner true\n"
        "tap 1200 50\n"
        "expect active Canvas/Gameplay/PauseButtons true\n"
        "tap 440 520\n"
        "wait 1\n"
        "expect scene 1\n"
        "expect active AdCanvas/Banner false\n"
        "wait 5\n"
        "expect active AdCanvas/Loading false\n";
    // The button centres lie 200 pixels apart, from 140 to 1140, and all are tapped at height 660.
    const struct {
        int x;
        const char* panel;
    } row[] = {{140, "SceneSelection"}, {340, "Garage"},     {540, "Career"},
               {740, "Duel"},           {940, "LuckyWheel"}, {1140, "GetCoins"}};
    for (const auto& button : row) {
        // Each round opens a panel, checks that it replaced the menu, and goes back. The closing
        // check matters for the next round, whose tap only makes sense on the menu.
        script += "tap " + std::to_string(button.x) + " 660\n";
        script += std::string("expect active Canvas/") + button.panel + " true\n";
        script += "expect active Canvas/MainMenu false\n";
        script += "tap 110 670\n";
        script += "expect active Canvas/MainMenu true\n";
    }
    // Everything is played in a single run, so the buttons are tried in the menu reached after a
    // race and not in a freshly started one.
    const GameRun run = play(script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(find(run, kBanner), nullptr) << "the menu shows no banner";
}

TEST_F(AdvertPlacementRun, ResultsPayForAWatchedAdvertAndDoubleTheWinningsOnce) {
    const GameRun run = play(std::string(kRaceToResults) + kTapGet500Coins +
                             "wait 5.1\n"
                             "wait 2.1\n" +
                             kTapDoubleWinnings +
                             "wait 5.1\n"
                             "expect active Canvas/GameOver/Content/DoubledOk true\n"
                             "expect active Canvas/GameOver/Content/DoubleWinnings false\n"
                             "tap 640 415\n"
                             "expect active Canvas/GameOver/Content/DoubledOk false\n"
                             // where the button was, a second tap reaches nothing that pays
                             "wait 2.1\n" +
                             kTapDoubleWinnings + "wait 6\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const int coins = shownNumber(run, "Canvas/GameOver/Content/Rows/Money/Value");
    const int tokens = shownNumber(run, "Canvas/GameOver/Content/Rows/Token/Value");
    // Coins must be above zero, or doubled and plain winnings would look the same. Tokens may be
    // zero, so that check only rules out the -1 of an unreadable text.
    ASSERT_GT(coins, 0) << run.output;
    ASSERT_GE(tokens, 0) << run.output;
    // The panel shows the plain winnings. With 120 coins shown, the purse is 1000 + 240 + 500 =
    // 1740; had the second tap on the doubling button paid again, it would be 1860.
    EXPECT_EQ(run.prefs.value("Currency", 0), 1000 + 2 * coins + 500);
    EXPECT_EQ(run.prefs.value("Token", 0), 2 * tokens);
    EXPECT_EQ(run.prefs.value("EXP", 0), coins) << "experience is not doubled";
}

TEST_F(AdvertPlacementRun, ResultsRewardsPayNothingWithoutAnAdvert) {
    struct Case {
        const char* ads;
        bool controlsShown;
    };
    // With "nofill" the buttons are there and the taps reach them, but no advert comes; with "off"
    // the buttons are absent. Neither may pay a reward.
    for (const Case& c : {Case{"nofill", true}, Case{"off", false}}) {
        const GameRun run = play(std::string(kRaceToResults) + kTapGet500Coins + "wait 6\n" +
                                     kTapDoubleWinnings + "wait 6\n",
                                 std::string("--ads ") + c.ads);
        ASSERT_EQ(run.status, 0) << c.ads << "\n" << run.output;
        const int coins = shownNumber(run, "Canvas/GameOver/Content/Rows/Money/Value");
        // Only the race itself pays: 120 coins shown means 1120 in the purse, without the 500 and
        // without doubling.
        EXPECT_EQ(run.prefs.value("Currency", 0), 1000 + coins) << c.ads;
        // Comparing presence with the flag tests both directions: the control must exist with
        // "nofill" and must be missing with "off".
        EXPECT_EQ(find(run, "Canvas/GameOver/Content/DoubleWinnings") != nullptr, c.controlsShown)
            << c.ads;
        EXPECT_EQ(find(run, "Canvas/GameOver/Content/Get500Coins") != nullptr, c.controlsShown)
            << c.ads;
        EXPECT_EQ(find(run, "Canvas/GameOver/Content/DoubledOk"), nullptr) << c.ads;
        EXPECT_EQ(find(run, "Canvas/GameOver/Content/AdNotReady") != nullptr, c.controlsShown)
            << c.ads << ": a refused advert tells the player why nothing happens";
    }
}

}  // namespace
