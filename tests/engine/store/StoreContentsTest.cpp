/*
 * Checks reading, replacing and copying a store's contents as a whole. SetUp commits three entries
 * in two namespaces and closes the store, so a test that opens the file starts from the state
 * spelled out in `original`. Where a file is involved, the tests compare the live store with one
 * opened afterwards on the file or its copy, so that memory and disk are both checked.
 */
#include "engine/core/Log.hpp"
#include "engine/store/Store.hpp"
#include "support/FileBytes.hpp"
#include "tests/engine/store/FaultyVfs.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::FaultyVfs;
using testing::TestFolder;
using testing_support::readFile;

class StoreContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = Store::open(file);
        store->setInt("Currency", 123456);
        store->setString("plate2-BMW-1.18(Clone)", "RUSH 15");
        store->space("gameservices").setFloat("distance", 4.5f);
        store->commit();
    }

    // What a store written by SetUp holds, written out by hand.
    const Store::Contents original = {
        {"", {{"Currency", 123456}, {"plate2-BMW-1.18(Clone)", std::string("RUSH 15")}}},
        {"gameservices", {{"distance", 4.5f}}},
    };
    const Store::Contents replacement = {
        {"", {{"Token", 7}, {"TotalDistance", 0.25f}}},
        {"netplay", {{"relayHost", std::string("10.0.0.2")}}},
    };

    // Must stay declared before `file`, whose initializer calls folder.path(): members are
    // initialized in declaration order.
    TestFolder folder;
    fs::path file = folder.path() / "profile.db";
};

TEST_F(StoreContentsTest, ContentsListEveryNamespaceThatHoldsKeys) {
    auto store = Store::open(file);
    // Asking for a namespace without writing to it must not add an empty one to the listing.
    static_cast<void>(store->space("empty"));
    EXPECT_EQ(store->contents(), original);
}

TEST_F(StoreContentsTest, ReplacingLeavesExactlyTheNewContentsInMemoryAndInTheFile) {
    auto store = Store::open(file);
    // Left uncommitted on purpose: if the replacement did not drop pending changes, this key would
    // turn up in the reopened file.
    store->setInt("pending", 1);
    EXPECT_EQ(store->replaceContents(replacement), std::nullopt);
    EXPECT_EQ(store->contents(), replacement);
    EXPECT_FALSE(store->hasKey("Currency")) << "keys the new contents lack are gone";
    store.reset();
    EXPECT_EQ(Store::open(file)->contents(), replacement);
}

TEST_F(StoreContentsTest, ReplacingThatCannotBeSavedChangesNothing) {
    FaultyVfs vfs;
    auto store = Store::open(file);
    // Empties the write-ahead log into the main file, so the bytes read next hold the whole
    // profile and closing the store later has no older frames to move in.
    store->checkpoint();
    const std::string bytes = readFile(file);
    vfs.failWrites(SQLITE_FULL);
    LogCapture log;
    const auto problem = store->replaceContents(replacement);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("cannot save"), std::string::npos) << *problem;
    EXPECT_EQ(store->contents(), original);
    EXPECT_FALSE(store->savingFails()) << "nothing is left pending to retry";
    // Writing works again before the store closes, so a change wrongly left pending would reach
    // the file and show in the byte comparison.
    vfs.failWrites(0);
    store.reset();
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(Store::open(file)->contents(), original);
}

TEST_F(StoreContentsTest, ACopyIsAStoreOfItsOwnWithTheSameContents) {
    auto store = Store::open(file);
    // Not committed before the copy is made, yet the copy has to contain it.
    store->setInt("Token", 2);
    const fs::path copy = folder.path() / "copy.db";
    EXPECT_EQ(store->saveCopy(copy), std::nullopt);
    auto expected = original;
    // Entries are in byte order of their keys, with capitals before small letters: "Currency",
    // "Token", "plate2-...". The new entry therefore belongs at index 1.
    expected[""].insert(expected[""].begin() + 1, StoreEntry{"Token", 2});
    EXPECT_EQ(Store::open(copy)->contents(), expected);
    EXPECT_TRUE(store->saveCopy(copy).has_value()) << "an existing file is never overwritten";
}

TEST_F(StoreContentsTest, AStoreInMemoryIsReplacedButCannotBeCopied) {
    auto store = Store::openInMemory();
    EXPECT_EQ(store->replaceContents(replacement), std::nullopt);
    EXPECT_EQ(store->contents(), replacement);
    // Nothing has been written at this path, so the refusal comes from the store being in memory
    // and not from an existing file.
    EXPECT_TRUE(store->saveCopy(folder.path() / "copy.db").has_value());
}

}  // namespace
}  // namespace engine
