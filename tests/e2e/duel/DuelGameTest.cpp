// A whole duel on loopback: a real rushline-relay and three headless games signed in as Alice,
// Bob and Carol, each its own process, pressing FIND MATCH on the duel panel by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <regex>

#include "ChildProcess.hpp"
#include "ProcessGroup.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStep = 20s;
// Each player holds the throttle down in the lane the race starts in, so the car runs into the
// slower traffic ahead within a few hundred metres.
constexpr auto kRace = 90s;

// Opening the duel panel and pressing FIND MATCH, as a player taps them.
constexpr const char* kFindMatch =
    "tap 1200 35\n"
    "tap 740 660\n"
    "wait 1\n"
    "tap 510 552\n";

// Full throttle from the start, never steering, until the car runs into traffic.
constexpr const char* kFloorItUntilTheCrash = "key up down\nwait 600\nquit\n";

struct Pose {
    float x = 0, y = 0, z = 0;
};

float distance(const Pose& a, const Pose& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

/// How far `p` lies from the path through `path`'s points, in order.
float distanceToPath(const Pose& p, const std::vector<Pose>& path) {
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Pose& a = path[i];
        const Pose& b = path[i + 1];
        const float length2 =
            (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z);
        float t = length2 > 0.0f ? ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y) +
                                    (p.z - a.z) * (b.z - a.z)) /
                                       length2
                                 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const Pose on{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        nearest = std::min(nearest, distance(p, on));
    }
    return nearest;
}

Pose poseAt(const std::smatch& m, std::size_t first) {
    return {std::stof(m[first].str()), std::stof(m[first + 1].str()),
            std::stof(m[first + 2].str())};
}

std::vector<Pose> sentPoses(const ChildProcess& game) {
    static const std::regex line(R"(Duel: sent pose \d+ at (\S+) (\S+) (\S+))");
    std::vector<Pose> poses;
    for (const auto& text : game.lines()) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            poses.push_back(poseAt(m, 1));
        }
    }
    return poses;
}

/// What a replica took in and where it stood at that moment, while the viewer's own race ran
/// (its results stop the viewer's time, and the replica with it).
std::vector<std::pair<Pose, Pose>> replicaPoses(const ChildProcess& game) {
    static const std::regex line(
        R"(replica of \S+ took pose \d+ for (\S+) (\S+) (\S+) while at (\S+) (\S+) (\S+))");
    std::vector<std::pair<Pose, Pose>> poses;
    for (const auto& text : game.lines()) {
        if (text.find("Duel: race ended") != std::string::npos) {
            break;
        }
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            poses.emplace_back(poseAt(m, 1), poseAt(m, 4));
        }
    }
    return poses;
}

std::string firstMatch(const ChildProcess& game, const std::string& pattern) {
    const std::regex expression(pattern);
    for (const auto& text : game.lines()) {
        std::smatch m;
        if (std::regex_search(text, m, expression)) {
            return m[1].str();
        }
    }
    return {};
}

class DuelGame : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rushline-duel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("RUSHLINE_ASSETS", RUSHLINE_ASSETS_PATH, 1);
        relay_ =
            processes_.start("relay", RUSHLINE_RELAY_PATH, {"--bind", "127.0.0.1", "--port", "0"});
        ASSERT_TRUE(relay_);
        const auto listening = ProcessGroup::listeningAddress(*relay_, kStep);
        ASSERT_TRUE(listening) << "the relay did not start";
        address_ = *listening;
    }

    void TearDown() override {
        if (HasFailure()) {
            processes_.printOutput("sent pose");
        }
        processes_.clear();
        fs::remove_all(dir_);
    }

    /// A headless game signed in as `name` playing `script` on a profile of its own.
    std::shared_ptr<ChildProcess> game(const std::string& name, int seed,
                                       const std::string& script) {
        const fs::path file = dir_ / (name + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> arguments{"--headless", "--seed",      std::to_string(seed),
                                           "--profile",  profile(name), "--account",
                                           name,         "--relay",     address_,
                                           "--script",   file.string()};
        return processes_.start(name, RUSHLINE_GAME_PATH, arguments);
    }

    [[nodiscard]] std::string profile(const std::string& name) const {
        return (dir_ / (name + ".db")).string();
    }

    /// The game keys of a profile, as a later run prints them.
    std::string dumpPrefs(const std::string& name) {
        const fs::path file = dir_ / "dump.txt";
        std::ofstream(file) << "wait 0.2\nquit\n";
        auto run = processes_.start(
            name + "-dump", RUSHLINE_GAME_PATH,
            {"--headless", "--profile", profile(name), "--script", file.string(), "--dump-prefs"});
        EXPECT_TRUE(run->wait(kStep).has_value());
        run->drain(100ms);
        for (const auto& line : run->lines()) {
            if (!line.empty() && line.front() == '{') {
                return line;
            }
        }
        return {};
    }

    fs::path dir_;
    ProcessGroup processes_;
    std::shared_ptr<ChildProcess> relay_;
    std::string address_;
};

TEST_F(DuelGame, TwoPlayersRaceEachOthersDressedReplicasAndAgreeOnTheWinner) {
    // Alice drives the first car painted blue on rim 3 with sticker 2; Bob buys the second car
    // and paints it red on rim 2 with sticker 1.
    auto alice = game("Alice", 1,
                      std::string("wait 3.2\n"
                                  "pref set \"0-VW-Golf(Clone)BodyColor\" string "
                                  "AM3MzD2amZk+ZmZmPwAAgD8=\n"
                                  "pref set \"0-VW-Golf(Clone)SelectedWheel\" int 3\n"
                                  "pref set \"0-VW-Golf(Clone)SelectedSticker\" int 2\n"
                                  "tap 1200 35\nload 1\nwait 1\n") +
                          kFindMatch + kFloorItUntilTheCrash);
    ASSERT_TRUE(alice->waitFor("OnCreatedRoom", kStep)) << "no open room: Alice opens one";
    auto bob = game("Bob", 2,
                    std::string("wait 3.2\n"
                                "pref set SelectedPlayerCarIndex int 1\n"
                                "pref set \"1-Audi-A3(Clone)Owned\" int 1\n"
                                "pref set \"1-Audi-A3(Clone)BodyColor\" string "
                                "AGZmZj/NzMw9zczMPQAAgD8=\n"
                                "pref set \"1-Audi-A3(Clone)SelectedWheel\" int 2\n"
                                "pref set \"1-Audi-A3(Clone)SelectedSticker\" int 1\n"
                                "tap 1200 35\nload 1\nwait 1\n") +
                        kFindMatch + kFloorItUntilTheCrash);
    ASSERT_TRUE(bob->waitFor("OnJoinedRoom", kStep));
    ASSERT_TRUE(relay_->waitFor("(2/2)", kStep));

    // A third player finds no seat in their room and opens a room of her own.
    auto carol = game("Carol", 3, std::string("wait 3.2\n") + kFindMatch + "wait 3\nquit\n");
    ASSERT_TRUE(carol->waitFor("OnCreatedRoom", kStep)) << "Carol was seated with them";
    EXPECT_TRUE(carol->wait(kStep).has_value());

    ASSERT_TRUE(alice->waitFor("Duel: the car of Bob is a replica", kStep));
    ASSERT_TRUE(bob->waitFor("Duel: the car of Alice is a replica", kStep));
    ASSERT_TRUE(alice->waitFor("Duel over:", kRace)) << "Alice's duel has no outcome";
    ASSERT_TRUE(bob->waitFor("Duel over:", kRace)) << "Bob's duel has no outcome";
    alice->drain(200ms);
    bob->drain(200ms);

    // Both raced in the room's scene, a race scene.
    const std::string sceneA = firstMatch(*alice, R"(Duel: racing in scene (\d+))");
    const std::string sceneB = firstMatch(*bob, R"(Duel: racing in scene (\d+))");
    ASSERT_FALSE(sceneA.empty());
    EXPECT_EQ(sceneA, sceneB);
    EXPECT_GE(std::stoi(sceneA), 2);
    EXPECT_LE(std::stoi(sceneA), 9);

    // Each replica wears its owner's look.
    EXPECT_EQ(firstMatch(*alice, R"(Duel: dressed (.*))"),
              "1-Audi-A3(Clone) of actor 2 in paint 0.90 0.10 0.10, wheel 2, sticker 1");
    EXPECT_EQ(firstMatch(*bob, R"(Duel: dressed (.*))"),
              "0-VW-Golf(Clone) of actor 1 in paint 0.10 0.30 0.90, wheel 3, sticker 2");

    // Each replica takes the poses its owner sent and stands within a few metres of them.
    for (const auto& [owner, viewer] : {std::pair{alice, bob}, std::pair{bob, alice}}) {
        const auto sent = sentPoses(*owner);
        const auto seen = replicaPoses(*viewer);
        ASSERT_GE(seen.size(), 10U);
        // The owner logs a pose a second; the poses a replica took, and the places it stood,
        // lie on that path, the replica a little behind as it glides after each pose.
        std::size_t onPath = 0;
        std::size_t standsOnPath = 0;
        std::vector<float> gaps;
        for (const auto& [received, at] : seen) {
            gaps.push_back(distance(received, at));
            onPath += distanceToPath(received, sent) < 2.0f ? 1 : 0;
            standsOnPath += distanceToPath(at, sent) < 2.0f ? 1 : 0;
        }
        std::sort(gaps.begin(), gaps.end());
        const float median = gaps[gaps.size() / 2];
        EXPECT_LT(median, 6.0f) << "the replica fell behind its owner's car";
        EXPECT_LT(gaps.back(), 15.0f) << "the replica fell behind its owner's car";
        EXPECT_GE(onPath * 10, seen.size() * 9) << "the replica took poses its owner never had";
        EXPECT_GE(standsOnPath * 10, seen.size() * 9) << "the replica left its owner's path";
        std::cout << "replica poses " << seen.size() << ", on the owner's path " << onPath
                  << " (standing on it " << standsOnPath << "), gap median " << median
                  << " m, largest " << gaps.back() << " m\n";
    }

    // Both results panels name the same winner.
    const std::string verdictA = firstMatch(*alice, R"(Duel over: .*   (\S+ WINS|DRAW))");
    const std::string verdictB = firstMatch(*bob, R"(Duel over: .*   (\S+ WINS|DRAW))");
    EXPECT_FALSE(verdictA.empty());
    EXPECT_EQ(verdictA, verdictB);
    std::cout << "Alice: " << firstMatch(*alice, "Duel over: (.*)") << "\n";

    alice->terminate();
    bob->terminate();
    (void)alice->wait(kStep);
    (void)bob->wait(kStep);
    // Neither profile took the other's look for its own copy of the other's car.
    const std::string alicePrefs = dumpPrefs("Alice");
    ASSERT_FALSE(alicePrefs.empty());
    EXPECT_EQ(alicePrefs.find("\"1-Audi-A3(Clone)SelectedWheel\":2"), std::string::npos);
    EXPECT_EQ(alicePrefs.find("\"1-Audi-A3(Clone)SelectedSticker\":1"), std::string::npos);
    EXPECT_EQ(alicePrefs.find("AGZmZj/NzMw9zczMPQAAgD8="), std::string::npos);
    EXPECT_EQ(alicePrefs.find("\"1-Audi-A3(Clone)Owned\""), std::string::npos);
    const std::string bobPrefs = dumpPrefs("Bob");
    ASSERT_FALSE(bobPrefs.empty());
    EXPECT_NE(bobPrefs.find("\"0-VW-Golf(Clone)SelectedWheel\":0"), std::string::npos);
    EXPECT_NE(bobPrefs.find("\"0-VW-Golf(Clone)SelectedSticker\":0"), std::string::npos);
    EXPECT_EQ(bobPrefs.find("AM3MzD2amZk+ZmZmPwAAgD8="), std::string::npos);
}

}  // namespace
