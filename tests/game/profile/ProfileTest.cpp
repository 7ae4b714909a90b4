/*
 * Checks how typed values pass through the profile into an in-memory store and back. Colors are
 * kept as Base64 text of a float array and booleans as the integers 1 and 0. The tests write
 * either through the profile or straight into the store, then compare the value read, the raw
 * entry and the captured log lines. A recurring rule is that a default stands in for an absent key
 * and not for a stored value that cannot be used.
 */
#include "game/profile/Profile.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace game {
namespace {

class ProfileTest : public ::testing::Test {
protected:
    // Declared before the profile, which is built from a reference to it; members are initialised
    // in this order.
    std::unique_ptr<engine::Store> store = engine::Store::openInMemory();
    Profile profile{*store};
    engine::LogCapture log;
};

// Compares bit patterns because float equality treats -0.0 and 0.0 as the same and would hide a
// lost sign.
void expectSameBits(const engine::Color& actual, const engine::Color& expected) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.r), std::bit_cast<std::uint32_t>(expected.r));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.g), std::bit_cast<std::uint32_t>(expected.g));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.b), std::bit_cast<std::uint32_t>(expected.b));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual.a), std::bit_cast<std::uint32_t>(expected.a));
}

// Fixes the stored text itself, so a change of byte layout fails here even if writing and reading
// still agree with each other.
TEST_F(ProfileTest, OpaqueRedIsStoredAsItsFloatArrayRecord) {
    profile.setColor("2-BMW-1.18(Clone)BodyColor", {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(store->getString("2-BMW-1.18(Clone)BodyColor"), "AAAAgD8AAAAAAAAAAAAAgD8=");
    EXPECT_EQ(profile.getColor("2-BMW-1.18(Clone)BodyColor"), (engine::Color{1, 0, 0, 1}));
}

TEST_F(ProfileTest, ColorsReadBackBitExactly) {
    const std::vector<engine::Color> colors = {
        {0.0f, 0.17f, 0.3f, 1.0f},
        {-0.0f, -1.5f, 1e-40f, 3.4e38f},
        {std::numeric_limits<float>::infinity(), 0.1f, 0.2f, 0.3f},
    };
    for (const auto& color : colors) {
        SCOPED_TRACE(::testing::Message()
                     << color.r << " " << color.g << " " << color.b << " " << color.a);
        profile.setColor("c", color);
        // Four floats take 16 bytes and the leading byte makes 17; Base64 turns each started group
        // of three into four characters, so 6 * 4 = 24.
        EXPECT_EQ(store->getString("c").size(), 24u);
        expectSameBits(profile.getColor("c"), color);
    }
    EXPECT_TRUE(log.records().empty());
}

struct BadColorCase {
    const char* name;
    std::function<void(engine::Store&)> store;
    const char* logLine;  // null when nothing is logged
};

// A present but unusable value gives transparent black even when the caller passes a default. A
// record of the wrong length or text is logged as corrupt, a wrong first byte as not a float
// array, and a well-formed array with too few floats is not logged.
TEST_F(ProfileTest, UndecodableColorsReadAsTransparentBlackAndStayAsStored) {
    // The cases hold pointers into these two strings, so both must outlive the table.
    const std::string corrupt = "Corrupt preference file for paint";
    const std::string notFloats = "paint is not a Float array";
    const std::vector<BadColorCase> cases = {
        {"not Base64", [](engine::Store& s) { s.setString("paint", "not base64!"); },
         corrupt.c_str()},
        {"padding inside the text", [](engine::Store& s) { s.setString("paint", "AAAA=AAA"); },
         corrupt.c_str()},
        {"length not a multiple of four", [](engine::Store& s) { s.setString("paint", "AAAAA"); },
         corrupt.c_str()},
        {"empty text", [](engine::Store& s) { s.setString("paint", ""); }, corrupt.c_str()},
        {"an integer, not text", [](engine::Store& s) { s.setInt("paint", 5); }, corrupt.c_str()},
        {"16 bytes, not 1 + 4n",
         [](engine::Store& s) { s.setString("paint", "AAAAAAAAAAAAAAAAAAAAAA=="); },
         corrupt.c_str()},
        {"first byte 1", [](engine::Store& s) { s.setString("paint", "AQAAgD8AAAAAAAAAAAAAgD8="); },
         notFloats.c_str()},
        {"two floats only", [](engine::Store& s) { s.setString("paint", "AAAAgD8AAIA/"); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->deleteAll();
        c.store(*store);
        // Taken after the case has stored its value, so the comparison at the end shows whether
        // reading changed any entry.
        const auto before = store->entries();
        log.clear();

        EXPECT_EQ(profile.getColor("paint"), engine::Color{});
        EXPECT_EQ(profile.getColor("paint", {1, 1, 1, 1}), engine::Color{});
        if (c.logLine != nullptr) {
            // Two reads were made above and each logs its own line; the total of two rules out
            // further messages.
            EXPECT_EQ(log.count(c.logLine), 2);
            EXPECT_EQ(log.records().size(), 2u);
        } else {
            EXPECT_TRUE(log.records().empty());
        }
        EXPECT_EQ(store->entries(), before) << "a read rewrote the stored value";
    }
}

// The text decodes to 21 bytes, 1 + 4 * 5, so there is a fifth float, which is ignored.
TEST_F(ProfileTest, ColorOfMoreThanFourFloatsUsesTheFirstFour) {
    store->setString("paint", "AAAAgD4AAAA/AABAPwAAgD8AABBB");
    EXPECT_EQ(profile.getColor("paint"), (engine::Color{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ProfileTest, AbsentColorGivesTheDefaultWithoutALogLine) {
    EXPECT_EQ(profile.getColor("paint"), engine::Color{});
    EXPECT_EQ(profile.getColor("paint", {0.5f, 0.5f, 0.5f, 1.0f}),
              (engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(log.records().empty());
}

struct BoolCase {
    const char* name;
    std::function<void(engine::Store&)> store;
    bool plain;
    // Differs from the plain result just for the absent key, the one case where the default
    // counts.
    bool withTrueDefault;
};

// Nothing is converted: 2, -1, a float 1 and the text "1" all read as false, even with a default
// of true.
TEST_F(ProfileTest, BooleansAreTrueOnlyForAStoredOne) {
    const std::vector<BoolCase> cases = {
        {"absent", [](engine::Store&) {}, false, true},
        {"stored 1", [](engine::Store& s) { s.setInt("NOS", 1); }, true, true},
        {"stored 0", [](engine::Store& s) { s.setInt("NOS", 0); }, false, false},
        {"stored 2", [](engine::Store& s) { s.setInt("NOS", 2); }, false, false},
        {"stored -1", [](engine::Store& s) { s.setInt("NOS", -1); }, false, false},
        {"float 1", [](engine::Store& s) { s.setFloat("NOS", 1.0f); }, false, false},
        {"string 1", [](engine::Store& s) { s.setString("NOS", "1"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->deleteAll();
        c.store(*store);
        EXPECT_EQ(profile.getBool("NOS"), c.plain);
        EXPECT_EQ(profile.getBool("NOS", true), c.withTrueDefault);
    }
}

TEST_F(ProfileTest, SetBoolStoresOneOrZero) {
    profile.setBool("Siren", true);
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ(store->getInt("Siren", -1), 1);
    profile.setBool("Siren", false);
    EXPECT_EQ(store->getInt("Siren", -1), 0);
    EXPECT_FALSE(profile.getBool("Siren", true));
}

}  // namespace
}  // namespace game
