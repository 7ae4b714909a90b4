#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "ChildProcess.hpp"
#include "ProcessGroup.hpp"
#include "relay/RedisDirectory.hpp"

namespace {

using namespace std::chrono_literals;

constexpr auto kStep = 10s;
constexpr const char* kRedisServer = "/usr/bin/redis-server";
constexpr const char* kLoopback = "127.0.0.1";

/// A TCP port that nothing listens on right now.
int freeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    (void)getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

/// The first word after `prefix` in `line`.
std::string wordAfter(const std::string& line, const std::string& prefix) {
    const auto at = line.find(prefix);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + prefix.size();
    return line.substr(start, line.find(' ', start) - start);
}

/// A Redis server the test starts on a free loopback port, and the processes of the test.
class RedisServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kRedisServer)) << "redis-server is not installed";
        redisPort_ = freeTcpPort();
        const std::string port = std::to_string(redisPort_);
        auto& redis =
            start("redis", kRedisServer,
                  {"--port", port, "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"});
        ASSERT_TRUE(redis.waitFor("Ready to accept connections", kStep));
        directory_ = "redis://127.0.0.1:" + port;
    }

    void TearDown() override {
        if (HasFailure()) {
            processes_.printOutput();
        }
    }

    ChildProcess& start(const std::string& name, const std::string& path,
                        const std::vector<std::string>& arguments) {
        auto process = processes_.start(name, path, arguments);
        if (!process) {
            throw std::runtime_error(name + " did not start");
        }
        return *process;
    }

    ProcessGroup processes_;
    int redisPort_ = 0;
    std::string directory_;
};

// Fronts hand players over in a burst, before any relay has created their rooms and beaten again;
// the relays' beats, which rewrite their room counts, must not wipe out the hand-offs counted.
TEST_F(RedisServerTest, ABurstOfNewRoomsSpreadsOverTheRelaysBeforeTheyBeatAgain) {
    relay::RedisDirectory front(kLoopback, static_cast<std::uint16_t>(redisPort_));
    relay::RedisDirectory otherFront(kLoopback, static_cast<std::uint16_t>(redisPort_));
    ASSERT_TRUE(front.connect());
    ASSERT_TRUE(otherFront.connect());
    front.heartbeat("a:1", 0, true);
    front.heartbeat("b:2", 2, true);
    std::map<std::string, int> handed;
    for (int i = 0; i < 6; ++i) {
        auto& asking = i % 2 == 0 ? front : otherFront;
        ++handed[asking.leastLoaded("").value_or("none")];
    }
    // a takes two to catch up with b, then they alternate: 4 and 2.
    EXPECT_EQ(handed, (std::map<std::string, int>{{"a:1", 4}, {"b:2", 2}}));
    front.heartbeat("a:1", 4, true);  // its rooms were created: they count twice a while
    front.heartbeat("b:2", 2, true);
    EXPECT_EQ(otherFront.leastLoaded(""), "b:2");
    EXPECT_EQ(front.leastLoaded("b:2"), "a:1") << "a relay is never sent to itself";
    front.retire("a:1");
    EXPECT_EQ(front.leastLoaded(""), "b:2");
}

/// Relays of several machines, played by processes on loopback: two fronts and two relays that
/// host rooms, sharing a room directory in a Redis server the test starts.
class RelayDirectory : public RedisServerTest {
protected:
    void SetUp() override {
        RedisServerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* name : {"workerA", "workerB"}) {
            workers_[name] = startRelay(name, false);
        }
        for (const char* name : {"frontA", "frontB"}) {
            fronts_[name] = startRelay(name, true);
        }
    }

    /// Starts a relay and returns the address it listens on.
    std::string startRelay(const std::string& name, bool front) {
        std::vector<std::string> arguments{"--bind",      "127.0.0.1", "--port",           "0",
                                           "--directory", directory_,  "--stats-interval", "1"};
        if (front) {
            arguments.emplace_back("--front");
        }
        auto& relay = start(name, RUSHLINE_RELAY_PATH, arguments);
        const auto listening = ProcessGroup::listeningAddress(relay, kStep);
        EXPECT_TRUE(listening) << name << " did not start";
        return listening.value_or(std::string());
    }

    ChildProcess& relay(const std::string& name) {
        const auto process = processes_.find(name);
        if (!process) {
            throw std::runtime_error("no process " + name);
        }
        return *process;
    }

    ChildProcess& player(const std::string& nick, const std::string& front) {
        auto& probe = start(nick, NETPLAY_PROBE_PATH, {"60"});
        probe.send("connect " + fronts_.at(front) + " v1 " + nick);
        EXPECT_TRUE(probe.waitFor("connected", kStep)) << nick << " did not connect";
        probe.send("name " + nick);
        return probe;
    }

    /// Two players, each on another front, matched into one room; returns its name.
    std::string meet(const std::string& first, const std::string& second) {
        auto& a = player(first, "frontA");
        a.send("match 5");
        const auto aJoined = a.waitFor("joined ", kStep);
        EXPECT_TRUE(aJoined) << first << " found no room";
        auto& b = player(second, "frontB");
        b.send("match 6");
        const auto bJoined = b.waitFor("joined ", kStep);
        EXPECT_TRUE(bJoined) << second << " found no room";
        if (!aJoined || !bJoined) {
            return {};
        }
        const std::string room = wordAfter(*aJoined, "joined ");
        EXPECT_EQ(wordAfter(*bJoined, "joined "), room) << "both players sit in one room";
        EXPECT_EQ(wordAfter(*bJoined, "players="),
                  "1/" + first + "/avatar0,2/" + second + "/avatar0,");
        a.send("spawn");
        b.send("spawn");
        EXPECT_TRUE(ProcessGroup::streamReaches(a, "2001", 20, kStep))
            << first << " hears " << second;
        EXPECT_TRUE(ProcessGroup::streamReaches(b, "1001", 20, kStep))
            << second << " hears " << first;
        return room;
    }

    /// The worker that created `room`.
    std::string hostOf(const std::string& room) {
        for (const auto& [name, address] : workers_) {
            if (relay(name).waitFor("room " + room + " created", 500ms)) {
                return name;
            }
        }
        return {};
    }

    std::map<std::string, std::string> workers_;
    std::map<std::string, std::string> fronts_;
};

TEST_F(RelayDirectory, PlayersOnTwoFrontsMeetOnOneRelayAndADeadRelayIsDropped) {
    const std::string first = meet("Alice", "Bob");
    ASSERT_FALSE(first.empty());
    const std::string firstHost = hostOf(first);
    ASSERT_FALSE(firstHost.empty()) << "a worker hosts the room, no front does";
    for (const auto& [name, address] : fronts_) {
        EXPECT_FALSE(relay(name).waitFor("room " + first + " created", 100ms)) << name;
    }

    relay(firstHost).killNow();
    // The dead relay's liveness key runs out after three seconds.
    std::this_thread::sleep_for(3500ms);
    const std::string second = meet("Carol", "Dave");
    ASSERT_FALSE(second.empty());
    const std::string secondHost = hostOf(second);
    EXPECT_FALSE(secondHost.empty());
    EXPECT_NE(secondHost, firstHost) << "new pairs land on the relay that is alive";

    auto& query = start("query", RUSHLINE_RELAY_PATH, {"--query", workers_.at(secondHost)});
    EXPECT_EQ(query.wait(kStep), 0);
    EXPECT_TRUE(query.waitFor("relay: rooms=1 peers=2", 1s)) << "a relay tells its figures";
}

}  // namespace
