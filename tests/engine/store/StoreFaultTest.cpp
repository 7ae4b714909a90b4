#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "support/FileBytes.hpp"
#include "tests/engine/store/FaultyVfs.hpp"
#include "tests/engine/store/RawDatabase.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::FaultyVfs;
using testing::RawDatabase;
using testing::TestFolder;
using testing_support::readFile;

// Every name in the folder, so a file moved aside or created beside the profile shows; SQLite's
// own -wal and -shm companions of a file it opened do not count.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (!name.ends_with(".db-wal") && !name.ends_with(".db-shm")) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

int errorLines(const LogCapture& log) {
    int count = 0;
    for (const auto& record : log.records()) {
        count += record.level == LogLevel::Error ? 1 : 0;
    }
    return count;
}

class StoreFaultTest : public ::testing::Test {
protected:
    // A player's profile, checkpointed into its main file as the game leaves it on quit.
    void makeProfile() {
        auto store = Store::open(file);
        store->setInt("Currency", 123456);
        store->setString("plate2-BMW-1.18(Clone)", "RUSH 15");
        store->commit();
        store->checkpoint();
    }

    TestFolder folder;
    fs::path file = folder.path() / "profile.db";
};

struct OpenFaultCase {
    const char* name;
    int writeFault;
    int readFault;
};

// A full disk or a failing device at start-up may pass: the profile must come out of it byte for
// byte, the run goes on in memory, and once the file can be opened again its progress is back.
TEST_F(StoreFaultTest, PassingFaultAtOpenLeavesTheProfileUntouchedAndRecovers) {
    const std::vector<OpenFaultCase> cases = {
        {"full disk", SQLITE_FULL, 0},
        {"write error", SQLITE_IOERR_WRITE, 0},
        {"read error", 0, SQLITE_IOERR_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        makeProfile();
        const std::string bytes = readFile(file);
        const auto names = namesIn(folder.path());

        FaultyVfs vfs;
        vfs.failWrites(c.writeFault);
        vfs.failReads(c.readFault);
        LogCapture log;
        auto store = Store::open(file);
        EXPECT_FALSE(store->persistent());
        EXPECT_TRUE(store->savingFails());
        EXPECT_TRUE(log.containsPart("is not being saved"));
        store->setInt("Currency", 3500);
        for (int frame = 0; frame < Store::kRetryCommits * 2; ++frame) {
            store->setInt("frame", frame);
            store->commit();
        }
        EXPECT_EQ(store->getInt("Currency"), 3500) << "the run goes on in memory";
        EXPECT_EQ(errorLines(log), 1) << "one line, not one per attempt";
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_EQ(namesIn(folder.path()), names);

        vfs.failWrites(0);
        vfs.failReads(0);
        for (int frame = 0; frame < Store::kRetryCommits; ++frame) {
            store->commit();
        }
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->savingFails());
        EXPECT_EQ(store->getInt("Currency"), 123456);
        EXPECT_TRUE(log.containsPart("saving works again"));
        store->setInt("Token", 4);
        store->commit();
        store.reset();
        auto reopened = Store::open(file);
        EXPECT_EQ(reopened->getInt("Currency"), 123456);
        EXPECT_EQ(reopened->getInt("Token"), 4);
        EXPECT_EQ(reopened->getString("plate2-BMW-1.18(Clone)"), "RUSH 15");
    }
}

struct NotAFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
};

TEST_F(StoreFaultTest, SomethingOtherThanARegularFileIsRefusedAndLeftInPlace) {
    const std::vector<NotAFileCase> cases = {
        {"directory",
         [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream(f / "letter.txt") << "kept";
         },
         fs::file_type::directory},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"symbolic link to a directory",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path() / "Documents");
             fs::create_directory_symlink(f.parent_path() / "Documents", f);
         },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder caseFolder;
        const fs::path target = caseFolder.path() / "profile.db";
        c.make(target);
        const auto names = namesIn(caseFolder.path());

        LogCapture log;
        {
            auto store = Store::open(target);
            EXPECT_FALSE(store->persistent());
            EXPECT_TRUE(store->savingFails());
            store->setInt("Currency", 10);
            store->commit();
            EXPECT_EQ(store->getInt("Currency"), 10);
        }
        EXPECT_TRUE(log.containsPart("not a regular file; it is refused and left alone"));
        EXPECT_EQ(fs::symlink_status(target).type(), c.type);
        EXPECT_EQ(namesIn(caseFolder.path()), names) << "nothing moved aside or created";
        if (c.type == fs::file_type::directory) {
            EXPECT_EQ(readFile(target / "letter.txt"), "kept");
        }
    }
}

TEST_F(StoreFaultTest, ProfileOfANewerVersionIsLeftInPlace) {
    makeProfile();
    {
        RawDatabase raw(file);
        raw.execute("PRAGMA user_version = 2");
        raw.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const std::string bytes = readFile(file);
    const auto names = namesIn(folder.path());

    LogCapture log;
    {
        auto store = Store::open(file);
        EXPECT_FALSE(store->persistent());
        EXPECT_TRUE(store->savingFails());
        store->setInt("Currency", 3500);
        for (int frame = 0; frame < Store::kRetryCommits * 2; ++frame) {
            store->commit();
        }
    }
    EXPECT_TRUE(log.containsPart("written by a newer version of the game (schema 2"));
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(namesIn(folder.path()), names);
}

// A fresh profile holds nothing to lose, so creating it waits for no disk sync (it used to cost
// about ten before the first frame); a checkpoint of real progress still syncs the log and the
// file, so what a checkpoint moved survives a power loss.
TEST_F(StoreFaultTest, FreshProfileWaitsForNoDiskSyncAndCheckpointsStillSync) {
    FaultyVfs vfs;
    auto store = Store::open(file);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(vfs.syncs(), 0) << "creating a fresh profile";

    store->setInt("Currency", 250);
    store->commit();
    EXPECT_EQ(vfs.syncs(), 0) << "a frame's commit";

    store->checkpoint();
    EXPECT_GE(vfs.syncs(), 2) << "a checkpoint syncs the log, then the main file";

    store.reset();
    EXPECT_EQ(Store::open(file)->getInt("Currency"), 250);
    RawDatabase reader(file);
    EXPECT_EQ(reader.integer("PRAGMA user_version"), 1);
    EXPECT_EQ(reader.integer("SELECT count(*) FROM entries"), 1);
}

// A profile that loads but cannot be written (read-only medium, a disk filling up mid-run) is
// reported once; saving is tried again now and then and catches up with every change once it can.
TEST_F(StoreFaultTest, SavingThatFailsMidRunIsReportedOnceAndCatchesUp) {
    makeProfile();
    FaultyVfs vfs;
    auto store = Store::open(file);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->getInt("Currency"), 123456);

    for (const int fault : {SQLITE_READONLY, SQLITE_FULL}) {
        SCOPED_TRACE(fault);
        LogCapture log;
        vfs.failWrites(fault);
        for (int frame = 1; frame <= 122; ++frame) {
            store->setInt("Currency", 123456 + frame);
            store->commit();
        }
        EXPECT_TRUE(store->savingFails());
        EXPECT_EQ(errorLines(log), 1) << "one line, not one a frame";
        EXPECT_TRUE(log.containsPart("progress is kept in memory"));

        vfs.failWrites(0);
        for (int frame = 0; frame < Store::kRetryCommits; ++frame) {
            store->commit();
        }
        EXPECT_FALSE(store->savingFails());
        EXPECT_TRUE(log.containsPart("works again"));
        RawDatabase reader(file);
        EXPECT_EQ(reader.integer("SELECT value FROM entries WHERE key = 'Currency'"), 123456 + 122);
    }
}

}  // namespace
}  // namespace engine
