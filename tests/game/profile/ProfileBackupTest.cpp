/*
 * Tests the JSON backup of a player's profile: writing it out, reading it back, and replacing a
 * profile with it. The fixture makes a played profile on disk; export turns a store into text,
 * reading turns text into contents or a reason for refusal, and import swaps the contents in after
 * setting the old file aside. Much of the code pins down refusals, because a rejected file must
 * leave the profile untouched. The last test covers the key table that says which kind of value a
 * key holds.
 */
#include "game/profile/ProfileBackup.hpp"
#include "game/profile/ProfileKinds.hpp"
#include "support/FileBytes.hpp"
#include "tests/engine/store/TestFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreEntry;
using testing_support::readFile;
using testing_support::writeFile;

// Sorted because directory_iterator gives no fixed order, so two listings can be compared
// directly.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// A backup holding `keys` (the text inside "keys": {...}) as the game writes one.
std::string backupWith(const std::string& keys) {
    // The j delimiter lets the JSON contain a bracket followed by a quote, as in
    // "plate0-VW-Golf(Clone)", which would end a plain raw string. An empty argument gives a valid
    // profile without keys.
    return R"j({"format": "rushline-profile", "version": 1, "keys": {)j" + keys +
           R"j(}, "packages": {}})j";
}

// A reading holds either the profile's contents or a text saying why it was refused. Contents give
// an empty string here, so comparing with "" asserts acceptance, and searching for a reason fails
// on a file that was wrongly accepted.
std::string refusal(const ProfileBackup::Reading& reading) {
    const auto* problem = std::get_if<std::string>(&reading);
    return problem ? *problem : std::string();
}

class ProfileBackupTest : public ::testing::Test {
protected:
    // A played profile: every kind, a car's keys, text that is not ASCII, and a package's keys.
    void SetUp() override {
        auto store = Store::open(profile);
        store->setInt("Currency", 48250);
        store->setInt("2-BMW-1.18(Clone)Owned", 1);
        store->setFloat("TotalDistance", 0.1f);
        store->setFloat("2-BMW-1.18(Clone)_FrontCamber", -2.5f);
        store->setString("plate2-BMW-1.18(Clone)", "ÇARK 34");
        store->setString("2-BMW-1.18(Clone)BodyColor", "AAAAgD8AAAAAAAAAAAAAgD8=");
        // A package's keys live in a namespace of their own; in the contents the game's keys stand
        // under the empty name and these under "gameservices".
        store->space("gameservices").setFloat("distance-10km", 100.0f);
        store->commit();
        store->checkpoint();
    }

    // The same profile, written out by hand.
    const Store::Contents played = {
        {"",
         {{"2-BMW-1.18(Clone)BodyColor", std::string("AAAAgD8AAAAAAAAAAAAAgD8=")},
          {"2-BMW-1.18(Clone)Owned", 1},
          {"2-BMW-1.18(Clone)_FrontCamber", -2.5f},
          {"Currency", 48250},
          {"TotalDistance", 0.1f},
          {"plate2-BMW-1.18(Clone)", std::string("ÇARK 34")}}},
        {"gameservices", {{"distance-10km", 100.0f}}},
    };

    // Must stay declared before the two paths: members are initialised in declaration order, and
    // both initialisers call folder.path().
    engine::testing::TestFolder folder;
    fs::path profile = folder.path() / "profile.db";
    fs::path backup = folder.path() / "backup.json";
};

TEST_F(ProfileBackupTest, ABackupListsEveryKeyWithItsKindOneALine) {
    auto store = Store::openInMemory();
    store->setInt("Currency", 3500);
    store->setFloat("TotalDistance", 0.1f);
    store->setString("plate0-VW-Golf(Clone)", "RUSH");
    store->space("netplay").setInt("relayPort", 7777);
    // The whole text is compared, so indentation, key order and the closing newline are part of
    // the format. 0.1f is written as 0.1, not as the longer decimal expansion of the 32-bit value.
    EXPECT_EQ(ProfileBackup::toJson(*store), R"j({
  "format": "rushline-profile",
  "version": 1,
  "keys": {
    "Currency": {"kind":"integer","value":3500},
    "TotalDistance": {"kind":"float","value":0.1},
    "plate0-VW-Golf(Clone)": {"kind":"string","value":"RUSH"}
  },
  "packages": {
    "netplay": {
      "relayPort": {"kind":"integer","value":7777}
    }
  }
}
)j");
}

TEST_F(ProfileBackupTest, ExportThenImportOnAFreshProfileGivesBackTheSameStore) {
    ASSERT_EQ(ProfileBackup::exportTo(*Store::open(profile), backup), std::nullopt);
    const fs::path fresh = folder.path() / "fresh" / "profile.db";
    auto store = Store::open(fresh);
    const auto result = ProfileBackup::importFrom(*store, backup);
    EXPECT_TRUE(result.imported) << result.message;
    EXPECT_TRUE(result.backup.empty()) << "a fresh profile has nothing to keep";
    // Closed and opened again, so the comparison is with what reached the file and not with the
    // state of the open store.
    store.reset();
    EXPECT_EQ(Store::open(fresh)->contents(), played);
}

TEST_F(ProfileBackupTest, ValuesJsonCannotHoldPlainlyComeBackExactly) {
    auto store = Store::openInMemory();
    // FF and FE cannot occur in UTF-8 and the final 80 is a stray continuation byte, so these ten
    // bytes cannot be a plain JSON string and must travel in another form.
    const std::string notUtf8("\xff\xfe plate \x80", 10);
    store->setString("notUtf8", notUtf8);
    store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->setFloat("inf", -std::numeric_limits<float>::infinity());
    store->setFloat("max", std::numeric_limits<float>::max());
    store->setFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->setInt("min", std::numeric_limits<std::int32_t>::min());
    const auto reading = ProfileBackup::fromJson(ProfileBackup::toJson(*store));
    ASSERT_EQ(refusal(reading), "");
    const auto& keys = std::get<Store::Contents>(reading).at("");
    // Entries come back sorted by key: inf, max, min, nan, notUtf8, tiny. The indices below follow
    // that order and not the order of the calls above.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::get<float>(keys[0].value), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(std::get<float>(keys[1].value), std::numeric_limits<float>::max());
    EXPECT_EQ(std::get<std::int32_t>(keys[2].value), std::numeric_limits<std::int32_t>::min());
    // NaN compares unequal to itself, so equality could not confirm it.
    EXPECT_TRUE(std::isnan(std::get<float>(keys[3].value)));
    EXPECT_EQ(std::get<std::string>(keys[4].value), notUtf8);
    EXPECT_EQ(std::get<float>(keys[5].value), std::numeric_limits<float>::denorm_min());
}

TEST_F(ProfileBackupTest, ImportReplacesTheWholeProfileAndKeepsTheOldOneBesideIt) {
    // Holds one key that the played profile lacks, so both what is added and what is removed can
    // be seen.
    writeFile(backup, backupWith(R"j("Token": {"kind":"integer","value":9})j"));
    auto store = Store::open(profile);
    const auto result = ProfileBackup::importFrom(*store, backup);
    ASSERT_TRUE(result.imported) << result.message;
    EXPECT_EQ(result.backup.parent_path(), profile.parent_path());
    EXPECT_TRUE(result.backup.filename().string().starts_with("profile.db.before-import-"));
    EXPECT_NE(result.message.find(result.backup.string()), std::string::npos) << result.message;
    const Store::Contents imported = {{"", {{"Token", 9}}}};
    EXPECT_EQ(store->contents(), imported) << "keys the file lacks are gone, packages' too";
    store.reset();
    EXPECT_EQ(Store::open(profile)->contents(), imported);
    // The copy set aside is a complete store that opens by itself, with the package's keys still
    // in it.
    EXPECT_EQ(Store::open(result.backup)->contents(), played);
}

// One rejected file: a label for failure output, its text, and a fragment the refusal must
// contain.
struct RefusedCase {
    const char* name;
    std::string text;
    const char* reason;
};

TEST_F(ProfileBackupTest, AFileThatIsNotAWholeSoundProfileIsRefusedWithItsReason) {
    const std::string good = ProfileBackup::toJson(*Store::open(profile));
    // The cases move inwards: JSON syntax, the outer object, an entry's shape, the range of its
    // value, the kind the key table demands and the sign of balances, followed by undecodable
    // bytes and faulty packages. The numbers lie beyond a limit: 2147483648 is one above the
    // largest 32-bit integer, and 1e39 exceeds the largest float, about 3.4e38.
    const std::vector<RefusedCase> cases = {
        {"truncated", good.substr(0, good.size() / 2), "is not valid JSON"},
        {"not JSON", "Currency=1000000\n", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"an array", "[1, 2]", "is not a JSON object"},
        {"another format", R"j({"format": "other", "version": 1, "keys": {}})j",
         "is not a Rushline profile"},
        {"a newer version", R"j({"format": "rushline-profile", "version": 2, "keys": {}})j",
         "it is version 2, this game reads version 1"},
        {"no keys", R"j({"format": "rushline-profile", "version": 1})j", "has no \"keys\""},
        {"unknown member", R"j({"format": "rushline-profile", "version": 1, "keys": {}, "x": 1})j",
         "unknown member \"x\""},
        {"bare value", backupWith(R"j("Currency": 1000000)j"), "not an object of a kind"},
        {"unknown kind", backupWith(R"j("Currency": {"kind":"bool","value":1})j"),
         "unknown kind \"bool\""},
        {"no value", backupWith(R"j("Currency": {"kind":"integer"})j"), "has no value"},
        {"integer beyond 32 bits",
         backupWith(R"j("Currency": {"kind":"integer","value":2147483648})j"),
         "not a 32-bit whole number"},
        {"integer with a fraction", backupWith(R"j("Currency": {"kind":"integer","value":1.5})j"),
         "not a 32-bit whole number"},
        {"float beyond 32 bits", backupWith(R"j("TotalDistance": {"kind":"float","value":1e39})j"),
         "not a 32-bit float"},
        {"text as a number",
         backupWith(R"j("plate0-VW-Golf(Clone)": {"kind":"string","value":7})j"), "not text"},
        {"coins as text", backupWith(R"j("Currency": {"kind":"string","value":"1000000"})j"),
         "key \"Currency\" holds a string, but the game keeps it as an integer"},
        {"distance as an integer", backupWith(R"j("TotalDistance": {"kind":"integer","value":3})j"),
         "key \"TotalDistance\" holds an integer, but the game keeps it as a float"},
        {"paint as an integer",
         backupWith(R"j("2-BMW-1.18(Clone)BodyColor": {"kind":"integer","value":3})j"),
         "holds an integer, but the game keeps it as a string"},
        {"plate as an integer",
         backupWith(R"j("plate2-BMW-1.18(Clone)": {"kind":"integer","value":3})j"),
         "holds an integer, but the game keeps it as a string"},
        {"owned wheel as text",
         backupWith(R"j("2-BMW-1.18(Clone)OwnedWheel3": {"kind":"string","value":"1"})j"),
         "holds a string, but the game keeps it as an integer"},
        {"camber as text",
         backupWith(R"j("2-BMW-1.18(Clone)_FrontCamber": {"kind":"string","value":"-2"})j"),
         "holds a string, but the game keeps it as a float"},
        {"negative coins", backupWith(R"j("Currency": {"kind":"integer","value":-5})j"),
         "key \"Currency\" holds -5, but coins, tokens and experience are never below 0"},
        {"negative tokens", backupWith(R"j("Token": {"kind":"integer","value":-1})j"),
         "key \"Token\" holds -1"},
        {"negative experience", backupWith(R"j("EXP": {"kind":"integer","value":-2147483648})j"),
         "key \"EXP\" holds -2147483648"},
        {"bad bytes", backupWith(R"j("x": {"kind":"string","base64":"@@@@"})j"), "do not decode"},
        {"package key with a bad value",
         R"j({"format": "rushline-profile", "version": 1, "keys": {},
             "packages": {"netplay": {"relayPort": {"kind":"integer","value":"7777"}}}})j",
         "key \"relayPort\" of package namespace \"netplay\""},
        {"nameless package",
         R"j({"format": "rushline-profile", "version": 1, "keys": {}, "packages": {"": {}}})j",
         "without a name"},
    };
    for (const auto& c : cases) {
        const auto problem = refusal(ProfileBackup::fromJson(c.text));
        EXPECT_NE(problem.find(c.reason), std::string::npos)
            << c.name << ": expected \"" << c.reason << "\", got \"" << problem << "\"";
    }
}

TEST_F(ProfileBackupTest, KeysOutsideTheKeyTableKeepWhateverKindTheyHold) {
    // Neither key is in the table, so the stated kind is taken as it is. The second value is a
    // bare 2, which passes as a float although it looks whole.
    const auto reading =
        ProfileBackup::fromJson(backupWith(R"j("NewFeatureKey": {"kind":"string","value":"on"},
                      "9-Porsche(Clone)Spoiler": {"kind":"float","value":2})j"));
    EXPECT_EQ(refusal(reading), "");
}

TEST_F(ProfileBackupTest, ARefusedFileLeavesTheProfileByteForByteAndMakesNoBackup) {
    const std::string good = ProfileBackup::toJson(*Store::open(profile));
    // The files fail at different points: a cut end, no JSON at all, too many bytes, and valid
    // JSON with a kind the key table rejects for Token.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"truncated", good.substr(0, good.size() - 40)},
        {"not JSON", "\x89PNG\r\n\x1a\n"},
        {"10 MB", std::string(10 * 1024 * 1024, ' ')},
        {"wrong kind", backupWith(R"j("Token": {"kind":"float","value":2.5})j")},
    };
    for (const auto& [name, text] : files) {
        writeFile(backup, text);
        // Bytes and names are recorded before the store is opened and compared after it is closed,
        // so that neither unsaved state nor working files of an open store blur the result.
        const std::string before = readFile(profile);
        const auto names = namesIn(folder.path());
        auto store = Store::open(profile);
        const auto result = ProfileBackup::importFrom(*store, backup);
        EXPECT_FALSE(result.imported) << name;
        EXPECT_NE(result.message.find("The profile is unchanged."), std::string::npos)
            << name << ": " << result.message;
        EXPECT_EQ(store->contents(), played) << name;
        store.reset();
        EXPECT_EQ(readFile(profile), before) << name;
        auto after = namesIn(folder.path());
        EXPECT_EQ(after, names) << name << ": no backup nor any other file is left";
    }
}

TEST_F(ProfileBackupTest, AFileOverTheLimitIsRefusedUnreadAndOneAtTheLimitIsRead) {
    // The limit is 1048576 bytes. One more is refused for its size before the content matters; a
    // file of blanks would otherwise be refused as bad JSON.
    writeFile(backup, std::string(ProfileBackup::kMaxFileBytes + 1, ' '));
    EXPECT_NE(refusal(ProfileBackup::readFile(backup)).find("1048577 bytes, more than the 1 MB"),
              std::string::npos);
    std::string padded = backupWith("");
    // Blanks after the last brace are legal JSON, so the padding brings a valid profile to exactly
    // the limit without changing its meaning.
    padded += std::string(ProfileBackup::kMaxFileBytes - padded.size(), ' ');
    writeFile(backup, padded);
    EXPECT_EQ(refusal(ProfileBackup::readFile(backup)), "");
    EXPECT_NE(refusal(ProfileBackup::readFile(folder.path())).find("not a regular file"),
              std::string::npos);
    EXPECT_NE(refusal(ProfileBackup::readFile(folder.path() / "none.json")).find("no file"),
              std::string::npos);
}

TEST_F(ProfileBackupTest, AProfileWithoutAFileIsNotReplaced) {
    writeFile(backup, backupWith(R"j("Token": {"kind":"integer","value":9})j"));
    // A store in memory has no file to keep a copy of, so the import is refused and Token stays 1
    // instead of becoming 9.
    auto store = Store::openInMemory();
    store->setInt("Token", 1);
    EXPECT_FALSE(ProfileBackup::importFrom(*store, backup).imported);
    EXPECT_EQ(store->getInt("Token"), 1);
}

TEST(ProfileKindsTest, TheKeyTableNamesTheKindOfGlobalAndPerCarKeys) {
    // A per-car key is a car's object name ending in (Clone) plus a suffix; plate keys put their
    // word in front instead. Some suffixes go on with a value, such as Darkblue, -2.5-1 or
    // 0,050,1. No kind is given when the suffix, the car's name or the colour is missing, or when
    // the case differs, as in "currency".
    const std::vector<std::pair<const char*, std::optional<ValueKind>>> cases = {
        {"Currency", ValueKind::Integer},
        {"TotalDistance", ValueKind::Float},
        {"timeAttacktime", ValueKind::Float},
        {"escapeSpeedLimit", ValueKind::Float},
        {"ilkAcilis", ValueKind::Integer},
        {"bestScoreBomb", ValueKind::Integer},
        {"12-Lamborghini(Clone)Owned", ValueKind::Integer},
        {"2-BMW-1.18(Clone)BodyColor", ValueKind::String},
        {"2-BMW-1.18(Clone)SirenAttached", ValueKind::Integer},
        {"2-BMW-1.18(Clone)OwnedColorDarkblue", ValueKind::Integer},
        {"2-BMW-1.18(Clone)OwnedCamber-2.5-1", ValueKind::Integer},
        {"2-BMW-1.18(Clone)OwnedSusp0,050,1", ValueKind::Integer},
        {"2-BMW-1.18(Clone)_RearSuspensionsDamper", ValueKind::Float},
        {"2-BMW-1.18(Clone)_DrivetrainMode", ValueKind::String},
        {"2-BMW-1.18(Clone)_WheelsSmokeColor", ValueKind::String},
        {"2-BMW-1.18(Clone)ClutchMargin", ValueKind::Integer},
        {"plate2-BMW-1.18(Clone)", ValueKind::String},
        {"2-BMW-1.18(Clone)", std::nullopt},
        {"2-BMW-1.18(Clone)OwnedColor", std::nullopt},
        {"(Clone)Owned", std::nullopt},
        {"currency", std::nullopt},
        {"SomethingNew", std::nullopt},
    };
    for (const auto& [key, kind] : cases) {
        EXPECT_EQ(tableKindOf(key), kind) << key;
    }
}

}  // namespace
}  // namespace game
