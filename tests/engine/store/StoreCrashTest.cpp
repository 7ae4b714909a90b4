#include "engine/store/Store.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace engine {
namespace {

constexpr int kKeysPerFrame = 20;

std::string frameKey(int index) {
    return "Frame" + std::to_string(index);
}

// Runs in the child: each frame sets every key to the frame number, commits, then reports the
// frame through the pipe. It never stops by itself before the parent kills it.
[[noreturn]] void commitFramesUntilKilled(const std::filesystem::path& file, int reportFd) {
    auto store = Store::open(file);
    for (std::int32_t frame = store->getInt(frameKey(0)) + 1; frame < 10'000'000; ++frame) {
        for (int i = 0; i < kKeysPerFrame; ++i) {
            store->setInt(frameKey(i), frame);
        }
        store->commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) {
            _exit(2);
        }
    }
    _exit(0);
}

// Reads frame reports until `wanted` more have arrived (or the child is gone), returning the last.
std::optional<std::int32_t> readReports(int fd, int wanted) {
    std::optional<std::int32_t> last;
    std::int32_t frame = 0;
    for (int seen = 0; wanted < 0 || seen < wanted; ++seen) {
        if (read(fd, &frame, sizeof frame) != sizeof frame) {
            break;
        }
        last = frame;
    }
    return last;
}

TEST(StoreCrashTest, KilledWhileCommittingKeepsEveryCommittedFrameWhole) {
    testing::TestFolder folder;
    const auto file = folder.path() / "profile.db";
    std::int32_t lastStored = 0;
    // Each round kills the child after a different number of frames, then reopens the file
    // after the crash; the next child goes on from what survived.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            commitFramesUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        auto reported = readReports(pipeFds[0], 40 + round * 53);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, status " << status;
        if (auto late = readReports(pipeFds[0], -1)) {
            reported = late;
        }
        close(pipeFds[0]);
        ASSERT_TRUE(reported.has_value());

        auto store = Store::open(file);
        const std::int32_t stored = store->getInt(frameKey(0));
        for (int i = 1; i < kKeysPerFrame; ++i) {
            EXPECT_EQ(store->getInt(frameKey(i)), stored) << "frame split at key " << i;
        }
        EXPECT_GE(stored, *reported) << "a reported commit was lost";
        EXPECT_LE(stored, *reported + 1) << "more than the frame in progress was stored";
        EXPECT_GT(stored, lastStored);
        lastStored = stored;
    }
}

}  // namespace
}  // namespace engine
