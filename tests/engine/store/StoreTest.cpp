/*
 * Pins down the rules for keys, kinds and namespaces on stores held in memory, so no file is
 * involved and no test needs a commit. A table of cases writes one key in different ways and reads
 * it back as each kind; the remaining tests cover unnamed defaults, the separation of namespaces
 * and the order in which entries are listed.
 */
#include "engine/store/Store.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// One way of writing key "k", with what hasKey and the three typed reads must then return. Reads
// do not convert: after setInt("k", 42) the integer read gives 42, while the float and string
// reads give their defaults 7.5f and "fallback".
struct KindCase {
    const char* name;
    std::function<void(Store&)> write;
    bool present;
    std::int32_t intRead;
    float floatRead;
    std::string stringRead;
};

// Every read names a default that stands for an absent key and for a key of another kind.
TEST(StoreTest, ReadsTheStoredKindAndDefaultsOtherwise) {
    const std::vector<KindCase> cases = {
        {"absent", [](Store&) {}, false, -7, 7.5f, "fallback"},
        {"integer", [](Store& s) { s.setInt("k", 42); }, true, 42, 7.5f, "fallback"},
        {"float", [](Store& s) { s.setFloat("k", 2.25f); }, true, -7, 2.25f, "fallback"},
        {"string", [](Store& s) { s.setString("k", "text"); }, true, -7, 7.5f, "text"},
        {"empty string", [](Store& s) { s.setString("k", ""); }, true, -7, 7.5f, ""},
        {"integer replaced by string",
         [](Store& s) {
             // A key holds one value of one kind, so the later write replaces the integer and the
             // integer read falls back to -7.
             s.setInt("k", 42);
             s.setString("k", "text");
         },
         true, -7, 7.5f, "text"},
        {"string replaced by float",
         [](Store& s) {
             s.setString("k", "text");
             s.setFloat("k", -1.0f);
         },
         true, -7, -1.0f, "fallback"},
        {"deleted",
         [](Store& s) {
             s.setInt("k", 42);
             s.deleteKey("k");
         },
         false, -7, 7.5f, "fallback"},
        {"deleted by deleteAll",
         [](Store& s) {
             s.setFloat("k", 3.0f);
             s.deleteAll();
         },
         false, -7, 7.5f, "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that no value of "k" carries over from the one before.
        auto store = Store::openInMemory();
        c.write(*store);
        EXPECT_EQ(store->hasKey("k"), c.present);
        EXPECT_EQ(store->getInt("k", -7), c.intRead);
        EXPECT_EQ(store->getFloat("k", 7.5f), c.floatRead);
        EXPECT_EQ(store->getString("k", "fallback"), c.stringRead);
    }
}

TEST(StoreTest, DefaultsAreZeroAndEmptyWhenNotNamed) {
    auto store = Store::openInMemory();
    // A string is stored so that the two numeric reads below meet a key of another kind, not an
    // absent one.
    store->setString("n", "x");
    EXPECT_EQ(store->getInt("n"), 0);
    EXPECT_EQ(store->getFloat("n"), 0.0f);
    EXPECT_EQ(store->getString("absent"), "");
}

// A prefix convention ("ads/Currency") would make these keys meet; namespaces keep them apart.
TEST(StoreTest, NamespacesNeverCollideWithGameKeys) {
    auto store = Store::openInMemory();
    store->setInt("Currency", 3500);
    // A game key spelled like a namespace and key joined together; it must stay separate from
    // "Currency" in "ads", set on the next line.
    store->setString("ads/Currency", "game");
    store->space("ads").setString("Currency", "ads");
    store->space("netplay").setFloat("Currency", 1.5f);

    EXPECT_EQ(store->getInt("Currency"), 3500);
    EXPECT_EQ(store->getString("ads/Currency"), "game");
    EXPECT_EQ(store->space("ads").getString("Currency"), "ads");
    EXPECT_FALSE(store->space("ads").hasKey("ads/Currency"));
    EXPECT_EQ(store->space("netplay").getFloat("Currency"), 1.5f);
    // Compares addresses: asking twice must give the same object, not two views of equal content.
    // The empty name stands for the game's own keys, as the next read shows.
    EXPECT_EQ(&store->space(""), &store->space(""));
    EXPECT_EQ(store->space("").getInt("Currency"), 3500);

    // Called on the store itself, this clears the game's keys only; the other namespaces keep
    // theirs.
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("Currency"));
    EXPECT_EQ(store->space("ads").getString("Currency"), "ads");
    EXPECT_EQ(store->space("netplay").getFloat("Currency"), 1.5f);

    store->space("ads").deleteKey("Currency");
    EXPECT_FALSE(store->space("ads").hasKey("Currency"));
    EXPECT_EQ(store->space("netplay").getFloat("Currency"), 1.5f);
}

TEST(StoreTest, EntriesListOnlyGameKeysSortedWithTheirKinds) {
    auto store = Store::openInMemory();
    store->setString("plate0-VW-Golf(Clone)", "Zentrik");
    store->setFloat("TotalDistance", 12.5f);
    store->setInt("Currency", 3500);
    store->space("gameservices").setInt("Achievement", 1);

    // Sorted by byte value, not by order of insertion: "C" (67), "T" (84), then small "p" (112).
    // The "gameservices" key is left out.
    const std::vector<StoreEntry> expected = {
        {"Currency", std::int32_t{3500}},
        {"TotalDistance", 12.5f},
        {"plate0-VW-Golf(Clone)", std::string("Zentrik")},
    };
    EXPECT_EQ(store->entries(), expected);
}

}  // namespace
}  // namespace engine
