/*
 * Runs the store against real files: values that must survive reopening, what a commit and a
 * checkpoint write, and files that are damaged, foreign, locked or impossible to create. Tests
 * usually prepare the file through a Store, a RawDatabase or raw bytes, then open it and examine
 * the values, the log and the folder. Two outcomes are kept apart: an unusable file is moved aside
 * and a fresh persistent store takes its place, while a file that merely cannot be used now stays
 * where it is and the store works in memory.
 */
#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "support/FileBytes.hpp"
#include "tests/engine/store/RawDatabase.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::RawDatabase;
using testing::TestFolder;
using testing_support::readFile;
using testing_support::writeFile;

// Produces noise from a xorshift generator with a fixed start, so a given size yields the same
// bytes on every run and a failure can be repeated. The start value must not be zero, because
// xorshift would then produce only zeros. Each step keeps the low eight bits of the state.
std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

// Finds the databases moved aside, leaving out their -wal and -shm companions so that a database
// moved together with its log counts once. Directory order is unspecified, so callers rely on the
// number of results, or on the first one only after checking that it is the only one.
std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class StoreFileTest : public ::testing::Test {
protected:
    TestFolder folder;
    // The "saves" folder is not there at the start; opening the store has to create it.
    fs::path file = folder.path() / "saves" / "profile.db";
};

TEST_F(StoreFileTest, ValuesSurviveReopeningBitExactly) {
    // A quiet NaN whose low bits carry 0x12345, so a store that turned every NaN into the standard
    // one would be noticed.
    const float nanWithPayload = std::bit_cast<float>(0x7fc12345u);
    const float smallestDenormal = std::numeric_limits<float>::denorm_min();
    // The explicit length 3 keeps the zero byte and the "b"; built from the literal alone, the
    // string would end after "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = Store::open(file);
        ASSERT_TRUE(store->persistent());
        store->setInt("min", std::numeric_limits<std::int32_t>::min());
        store->setInt("max", std::numeric_limits<std::int32_t>::max());
        store->setFloat("tenth", 0.1f);
        store->setFloat("negativeZero", -0.0f);
        store->setFloat("nan", nanWithPayload);
        store->setFloat("denormal", smallestDenormal);
        store->setFloat("infinity", -std::numeric_limits<float>::infinity());
        store->setString("utf8", "Helal kanka çark çevirdin.");
        store->setString("nul", withNul);
        store->setString("empty", "");
        store->setInt("kindChanges", 1);
        store->setInt("deleted", 5);
        store->space("ads").setString("tenth", "not the game's");
        store->commit();
        // These two changes touch keys that are already in the file, so closing has to replace one
        // row and remove another, not just add new ones.
        store->setFloat("kindChanges", 2.5f);
        store->deleteKey("deleted");
        // No commit: closing the store writes what is pending.
    }
    auto store = Store::open(file);
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<std::int32_t>::max());
    const std::vector<std::pair<const char*, float>> floats = {
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"nan", nanWithPayload},
        {"denormal", smallestDenormal},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"kindChanges", 2.5f},
    };
    for (const auto& [key, value] : floats) {
        // Compares bit patterns because float equality would fail for the NaN and would accept
        // 0.0f for -0.0f. The default 99.0f matches none of the values, so a missing key fails as
        // well.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat(key, 99.0f)),
                  std::bit_cast<std::uint32_t>(value))
            << key;
    }
    // The earlier integer must be gone: had it survived beside the float, this would read 1.
    EXPECT_EQ(store->getInt("kindChanges", -1), -1);
    EXPECT_EQ(store->getString("utf8"), "Helal kanka çark çevirdin.");
    EXPECT_EQ(store->getString("nul"), withNul);
    EXPECT_TRUE(store->hasKey("empty"));
    EXPECT_FALSE(store->hasKey("deleted"));
    EXPECT_EQ(store->space("ads").getString("tenth"), "not the game's");
}

TEST_F(StoreFileTest, EachCommitWritesTheFrameInOneTransaction) {
    auto store = Store::open(file);
    RawDatabase reader(file);
    // SQLite changes this number on a connection when a different connection has committed to the
    // file, so equal readings mean that the store wrote nothing in between.
    const std::int64_t before = reader.integer("PRAGMA data_version");

    for (int i = 0; i < 20; ++i) {
        store->setInt("key" + std::to_string(i), i);
    }
    EXPECT_EQ(reader.integer("SELECT count(*) FROM entries"), 0) << "written before the commit";
    store->commit();
    EXPECT_EQ(reader.integer("SELECT count(*) FROM entries"), 20);
    const std::int64_t afterCommit = reader.integer("PRAGMA data_version");
    EXPECT_NE(afterCommit, before);

    // Two commits that must not write: one with no change at all, and one after setting key3 to
    // the 3 it already holds.
    store->commit();
    store->setInt("key3", 3);
    store->commit();
    EXPECT_EQ(reader.integer("PRAGMA data_version"), afterCommit)
        << "a commit without a changed value wrote to the file";
}

TEST_F(StoreFileTest, CheckpointMovesCommittedFramesIntoTheMainFile) {
    auto store = Store::open(file);
    // More frames than SQLite's automatic checkpoint threshold of 1000 pages.
    for (int frame = 1; frame <= 1500; ++frame) {
        store->setInt("frame", frame);
        store->commit();
    }
    const fs::path copy = folder.path() / "copy.db";
    // Copies the main file without its -wal, so frames that are still only in the log are missing
    // from the copy.
    fs::copy_file(file, copy);
    EXPECT_FALSE(Store::open(copy)->hasKey("frame")) << "checkpointed inside a frame commit";

    store->checkpoint();
    EXPECT_EQ(fs::file_size(file.native() + "-wal"), 0u);
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(Store::open(copy)->getInt("frame"), 1500);
}

// `make` builds the bad file at the path it is given. `keepsBytes` tells whether the file moved
// aside is compared byte for byte with what `make` left; the truncated database is exempt.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool keepsBytes;
};

TEST_F(StoreFileTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    const std::vector<BadFileCase> cases = {
        {"garbage bytes", [](const fs::path& f) { writeFile(f, garbage(4096)); }, true},
        {"garbage behind an SQLite header",
         [](const fs::path& f) {
             // The length 16 includes the zero byte that ends SQLite's header string, so the file
             // starts like a database and only what follows is noise.
             writeFile(f, std::string("SQLite format 3\0", 16) + garbage(8000));
         },
         true},
        {"garbage with a write-ahead log beside it",
         [](const fs::path& f) {
             writeFile(f, garbage(4096));
             writeFile(f.native() + "-wal", garbage(777));
         },
         true},
        {"truncated database",
         [](const fs::path& f) {
             {
                 // The inner block closes the store, which writes the 2000 pending rows, before
                 // the file is cut. The values alone take 200,000 bytes, so half the file cannot
                 // hold them.
                 auto store = Store::open(f);
                 for (int i = 0; i < 2000; ++i) {
                     store->setString("key" + std::to_string(i), std::string(100, 'x'));
                 }
             }
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         false},
        // Moved aside as it was: not even switched to a write-ahead log first.
        {"database of another program",
         [](const fs::path& f) {
             RawDatabase other(f);
             other.execute("CREATE TABLE scores(name TEXT, points INTEGER)");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder caseFolder;
        const fs::path bad = caseFolder.path() / "profile.db";
        c.make(bad);
        // Both files are read before the store opens, since opening moves them. An empty
        // `originalWal` means there was no log to compare later.
        const std::string originalBytes = fs::is_regular_file(bad) ? readFile(bad) : "";
        const std::string originalWal =
            fs::exists(bad.native() + "-wal") ? readFile(bad.native() + "-wal") : "";

        LogCapture log;
        {
            auto store = Store::open(bad);
            EXPECT_TRUE(store->persistent());
            EXPECT_FALSE(store->hasKey("key0"));
            // Written when the block ends and the store closes; the reopening below finds it in
            // the fresh file.
            store->setInt("Currency", 3500);
        }
        const auto moved = movedAside(caseFolder.path());
        // Has to be an ASSERT: the checks below use moved[0], which does not exist if nothing was
        // moved.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(log.containsPart("Store file \"" + bad.string() + "\" is unusable ("));
        EXPECT_TRUE(log.containsPart("moved it to \"" + moved[0].string() +
                                     "\" and started a fresh store"));
        if (c.keepsBytes) {
            EXPECT_EQ(readFile(moved[0]), originalBytes);
        }
        if (!originalWal.empty()) {
            EXPECT_EQ(readFile(moved[0].native() + "-wal"), originalWal);
        }

        log.clear();
        auto reopened = Store::open(bad);
        EXPECT_EQ(reopened->getInt("Currency"), 3500);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.records().empty()) << log.records().front().text;
        EXPECT_EQ(movedAside(caseFolder.path()).size(), 1u);
    }
}

TEST_F(StoreFileTest, SecondCorruptionInTheSameSecondKeepsTheFirstFileMovedAside) {
    fs::create_directories(file.parent_path());
    writeFile(file, garbage(1000));
    static_cast<void>(Store::open(file));
    // Overwrites the fresh store that the first open left at this path. If the second move reused
    // the first one's name, only one file would remain.
    writeFile(file, garbage(2000));
    static_cast<void>(Store::open(file));
    EXPECT_EQ(movedAside(file.parent_path()).size(), 2u);
}

TEST_F(StoreFileTest, UnreadableRowsAreSkippedAndTheRestLoads) {
    {
        auto store = Store::open(file);
        store->setInt("good", 7);
    }
    {
        RawDatabase raw(file);
        // Each row breaks one rule: a kind of 9, text under kind 0, 2^40 where 32 bits are
        // expected, and -1 as the bits of a float. Each must be skipped by itself and named in the
        // log, without the whole file being moved aside.
        raw.execute(
            "INSERT INTO entries VALUES ('', 'unknownKind', 9, 1), ('', 'textAsInteger', 0, 'x'),"
            " ('', 'tooLarge', 0, 1099511627776), ('', 'negativeFloatBits', 1, -1)");
    }
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_EQ(store->getInt("good"), 7);
    for (const char* key : {"unknownKind", "textAsInteger", "tooLarge", "negativeFloatBits"}) {
        EXPECT_FALSE(store->hasKey(key)) << key;
        EXPECT_TRUE(log.containsPart(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_TRUE(movedAside(file.parent_path()).empty());
}

TEST_F(StoreFileTest, FileHeldByAnotherConnectionIsLeftInPlace) {
    static_cast<void>(Store::open(file));
    RawDatabase holder(file);
    // With a write-ahead log, BEGIN EXCLUSIVE alone shuts out other writers but not readers. The
    // exclusive locking mode, set before the first access, keeps readers out too, and the lock
    // lasts until `holder` closes.
    holder.execute("PRAGMA locking_mode = EXCLUSIVE");
    holder.execute("BEGIN EXCLUSIVE");

    LogCapture log;
    auto store = Store::open(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.containsPart("cannot be used now ("));
    EXPECT_TRUE(log.containsPart("database is locked"));
    EXPECT_TRUE(movedAside(file.parent_path()).empty());
}

TEST_F(StoreFileTest, FolderThatCannotBeMadeFallsBackToMemory) {
    // A regular file takes the folder's name, so the folder cannot be created and the store has
    // nowhere to put its database.
    writeFile(folder.path() / "saves", "a file where the folder should be");
    LogCapture log;
    auto store = Store::open(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.containsPart("kept in memory only"));
    store->setInt("Currency", 10);
    store->commit();
    EXPECT_EQ(store->getInt("Currency"), 10);
}

}  // namespace
}  // namespace engine
