#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>

#include "relay/LocalDirectory.hpp"

namespace {

using namespace std::chrono_literals;

TEST(LocalDirectory, EachListedRoomIsClaimedOnceAndOnlyByItsOwnGame) {
    relay::LocalDirectory directory;
    directory.heartbeat("a:1", 0, true);
    directory.heartbeat("b:2", 0, true);
    directory.offer("rushline/v1", {"one", "a:1"});
    directory.offer("rushline/v1", {"one", "a:1"});  // listed twice is listed once
    directory.offer("rushline/v1", {"two", "b:2"});
    directory.offer("rushline/v2", {"three", "a:1"});

    std::set<std::string> claimed;
    while (const auto room = directory.claim("rushline/v1")) {
        EXPECT_TRUE(claimed.insert(room->name + "@" + room->relay).second) << room->name;
    }
    EXPECT_EQ(claimed, (std::set<std::string>{"one@a:1", "two@b:2"}));
    ASSERT_TRUE(directory.claim("rushline/v2"));
    EXPECT_FALSE(directory.claim("other/v1"));
}

TEST(LocalDirectory, AWithdrawnRoomOrOneOfADeadOrRetiredRelayIsNotOffered) {
    relay::LocalDirectory directory(50ms);
    directory.heartbeat("alive:1", 0, true);
    directory.heartbeat("dying:2", 0, true);
    directory.heartbeat("retired:3", 0, true);
    directory.offer("g", {"kept", "alive:1"});
    directory.offer("g", {"gone", "alive:1"});
    directory.offer("g", {"orphan", "dying:2"});
    directory.offer("g", {"drained", "retired:3"});
    directory.withdraw("g", {"gone", "alive:1"});
    directory.retire("retired:3");
    std::this_thread::sleep_for(80ms);
    directory.heartbeat("alive:1", 0, true);

    const auto room = directory.claim("g");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->name, "kept");
    EXPECT_FALSE(directory.claim("g")) << "a relay that stopped beating offers nothing";
}

// Rooms move inside the list as others leave it; each must still be found by relay and name.
TEST(LocalDirectory, WithdrawingRoomsInAnyOrderLeavesExactlyTheOthersToClaim) {
    relay::LocalDirectory directory(50ms);
    directory.heartbeat("a:1", 0, true);
    directory.heartbeat("b:2", 0, true);
    directory.heartbeat("dead:3", 0, true);
    for (int i = 0; i < 8; ++i) {
        directory.offer("g", {"r" + std::to_string(i), "a:1"});
        directory.offer("g", {"r" + std::to_string(i), "b:2"});  // same name, another relay
    }
    directory.offer("g", {"r0", "dead:3"});
    directory.offer("g", {"r9", "dead:3"});
    directory.withdraw("g", {"r0", "a:1"});  // the first room: the last one takes its place
    directory.offer("g", {"r8", "a:1"});
    directory.withdraw("g", {"r9", "dead:3"});  // the room that moved
    for (const char* name : {"r7", "r3", "r7", "r5"}) {
        directory.withdraw("g", {name, "a:1"});
    }
    directory.withdraw("g", {"r6", "b:2"});
    directory.withdraw("g", {"r1", "nowhere:4"});
    directory.offer("g", {"r3", "a:1"});  // offered again after a withdraw
    std::this_thread::sleep_for(80ms);
    directory.heartbeat("a:1", 0, true);
    directory.heartbeat("b:2", 0, true);

    std::set<std::string> claimed;
    while (const auto room = directory.claim("g")) {
        EXPECT_TRUE(claimed.insert(room->name + "@" + room->relay).second) << room->name;
    }
    EXPECT_EQ(claimed, (std::set<std::string>{"r1@a:1", "r2@a:1", "r3@a:1", "r4@a:1", "r6@a:1",
                                              "r8@a:1", "r0@b:2", "r1@b:2", "r2@b:2", "r3@b:2",
                                              "r4@b:2", "r5@b:2", "r7@b:2"}));
}

TEST(LocalDirectory, NewRoomsGoToTheLeastLoadedRelayThatTakesThem) {
    relay::LocalDirectory directory;
    EXPECT_FALSE(directory.leastLoaded(""));
    directory.heartbeat("busy:1", 9, true);
    directory.heartbeat("idle:2", 1, true);
    directory.heartbeat("front:3", 0, false);
    EXPECT_EQ(directory.leastLoaded(""), "idle:2");
    EXPECT_EQ(directory.leastLoaded("idle:2"), "busy:1") << "a relay is never sent to itself";
    directory.heartbeat("idle:2", 1, false);  // draining
    EXPECT_EQ(directory.leastLoaded(""), "busy:1");
}

// Players handed over in a burst, before any relay has created their rooms and beaten again.
TEST(LocalDirectory, ABurstOfNewRoomsSpreadsOverTheRelaysBeforeTheyBeatAgain) {
    relay::LocalDirectory directory;
    directory.heartbeat("a:1", 0, true);
    directory.heartbeat("b:2", 2, true);
    std::map<std::string, int> handed;
    for (int i = 0; i < 6; ++i) {
        ++handed[directory.leastLoaded("").value_or("none")];
    }
    // a takes two to catch up with b, then they alternate: 4 and 2.
    EXPECT_EQ(handed, (std::map<std::string, int>{{"a:1", 4}, {"b:2", 2}}));
    directory.heartbeat("a:1", 4, true);  // its rooms were created: they count twice a while
    EXPECT_EQ(directory.leastLoaded(""), "b:2");
}

}  // namespace
