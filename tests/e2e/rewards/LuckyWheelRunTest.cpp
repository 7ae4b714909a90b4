// The lucky wheel in whole runs of the real game: many spins, each paying exactly one prize in
// its range, coins about three times in seven.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "../race/GameRun.hpp"

namespace {

namespace fs = std::filesystem;

/// What the spins paid, read back from the log.
struct Prizes {
    int spins = 0;
    int coinPrizes = 0;
    int coins = 0;
    int tokenPrizes = 0;
    int tokens = 0;
    int otherPrizes = 0;
    std::string outOfRange;
};

Prizes readPrizes(const std::string& output) {
    Prizes prizes;
    const std::regex coin(R"(Lucky wheel: You won (\d+) coin)");
    const std::regex token(R"(Lucky wheel: You won (\d+) token)");
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (line.find("Lucky wheel: ") == std::string::npos) {
            continue;
        }
        ++prizes.spins;
        if (std::regex_search(line, match, coin)) {
            const int won = std::stoi(match[1]);
            ++prizes.coinPrizes;
            prizes.coins += won;
            if (won < 200 || won > 6000) {
                prizes.outOfRange += line + "\n";
            }
        } else if (std::regex_search(line, match, token)) {
            const int won = std::stoi(match[1]);
            ++prizes.tokenPrizes;
            prizes.tokens += won;
            if (won < 1 || won > 5) {
                prizes.outOfRange += line + "\n";
            }
        } else {
            ++prizes.otherPrizes;
        }
    }
    return prizes;
}

TEST(LuckyWheelRun, EverySpinPaysOnePrizeInItsRangeAndCoinsComeUpThreeTimesInSeven) {
    constexpr int kSpins = 70;
    std::string script =
        "wait 3.2\n"
        "tap 1200 35\n"
        "pref set Token int 100\n"
        "pref set Currency int 0\n"
        "tap 940 660\n"
        "expect active Canvas/LuckyWheel true\n";
    for (int i = 0; i < kSpins; ++i) {
        // SPIN, the prize when the wheel stops, then its OK
        script += "tap 1060 402\nwait 20.1\nexpect active Canvas/LuckyWheel/WheelPrize true\n";
        script += "tap 640 462\n";
    }
    const fs::path folder = e2e::scratchFolder("lucky-wheel-run");
    const e2e::GameRun run = e2e::playScript(folder, script, "--seed 11 --frame-time 0.05");
    fs::remove_all(folder);
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);

    const Prizes prizes = readPrizes(run.output);
    EXPECT_EQ(prizes.spins, kSpins) << "one prize a spin";
    EXPECT_EQ(prizes.outOfRange, "");
    EXPECT_EQ(run.prefs.value("Currency", -1), prizes.coins);
    EXPECT_EQ(run.prefs.value("Token", -1), 100 - kSpins + prizes.tokens);
    // Three outcomes in seven pay coins: 30 of 70 expected, 4.1 the standard deviation.
    EXPECT_GE(prizes.coinPrizes, 18);
    EXPECT_LE(prizes.coinPrizes, 42);
    EXPECT_GE(prizes.tokenPrizes, 3);
    EXPECT_GE(prizes.otherPrizes, 15);
}

}  // namespace
