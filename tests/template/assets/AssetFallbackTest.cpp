/*
 * Checks what the car, wheel and property loaders make of data that is missing, malformed or out
 * of range. Whole-file tests write texts into a temporary assets folder and call `load`; field
 * tests take the shipped JSON, break one thing in memory and pass it to `fromJson`. The outcome
 * depends on the damage: a negative amount becomes 0, an unusable field takes a default, and an
 * unreadable file or a list with a nameless entry gives way to the built-in one. The captured log
 * is cleared between cases, so that each repair can be matched with its own message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "TempAssets.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace {

using nlohmann::json;
using racing::KV_PlayerCars;
using racing::KV_VantorroProperties;
using racing::KV_Wheels;

class AssetFallbackTest : public testing_support::TempAssets {
protected:
    // Starting from the shipped data means that the change made by a case is the only thing a
    // loader can object to.
    static json shippedJson(std::string_view resource) { return json::parse(shipped(resource)); }
};

TEST_F(AssetFallbackTest, UnreadableFilesFallBackToTheBuiltInValuesWithOneLogLine) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
        const char* logPart;
    };
    // The cases fail at different stages: finding the file, parsing it, and checking the top-level
    // type. The truncated text breaks off inside its first car, while the list is valid JSON of
    // the wrong kind.
    const Case cases[] = {
        {"missing file", nullptr, "no file at"},
        {"not JSON", "cars: many", "is not valid JSON"},
        {"truncated", R"({"cars": [{"playerCar": "0-VW-Golf")", "is not valid JSON"},
        {"empty file", "", "is not valid JSON"},
        {"not an object", "[1, 2, 3]", "is not a JSON object"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote; without it a case with no text would read old files
        // instead of finding none.
        std::filesystem::remove_all(folder / "KV_Assets");
        if (c.text) {
            write(KV_PlayerCars::kResource, c.text);
            write(KV_Wheels::kResource, c.text);
            write(KV_VantorroProperties::kResource, c.text);
        }
        log.clear();
        EXPECT_EQ(KV_PlayerCars::load(), KV_PlayerCars::defaults()) << c.name;
        EXPECT_EQ(KV_Wheels::load(), KV_Wheels::defaults()) << c.name;
        EXPECT_EQ(KV_VantorroProperties::load(), KV_VantorroProperties{}) << c.name;
        // Three loaders ran, so three lines mean that each reported its failure once.
        EXPECT_EQ(log.records().size(), 3u) << c.name << ": one line per asset";
        EXPECT_TRUE(log.containsPart(c.logPart)) << c.name;
    }
}

TEST_F(AssetFallbackTest, OversizedFileIsNotParsed) {
    // One byte over the limit. Blanks alone would not parse either and would lead to the same
    // defaults, so the log text is what proves that the size was the reason.
    write(KV_Wheels::kResource, std::string(engine::Resources::kMaxJsonBytes + 1, ' '));
    EXPECT_EQ(KV_Wheels::load(), KV_Wheels::defaults());
    EXPECT_TRUE(log.containsPart("more than a data file may be"));
}

TEST_F(AssetFallbackTest, InstanceIsCachedAndReloadRereadsIntoTheSameObject) {
    write(KV_Wheels::kResource, R"({"wheels": [{"wheel": "Only", "unlocked": true, "price": 0}]})");
    KV_Wheels::reloadForTests();
    const KV_Wheels& wheels = KV_Wheels::Instance();
    ASSERT_EQ(wheels.wheels.size(), 1u);
    write(KV_Wheels::kResource, shipped(KV_Wheels::kResource));
    // The file now holds the full catalogue, but the cached one with a single wheel must still be
    // served.
    EXPECT_EQ(KV_Wheels::Instance().wheels.size(), 1u) << "read again without a reload";
    KV_Wheels::reloadForTests();
    // Reloading fills the existing object, so references taken earlier stay valid and see the new
    // contents.
    EXPECT_EQ(&KV_Wheels::Instance(), &wheels);
    EXPECT_EQ(wheels.wheels.size(), 11u);
}

/// A change to the shipped catalogue JSON and what must come of it.
struct CarsCase {
    const char* name;
    // Edits a fresh copy of the shipped catalogue, so cases do not build on one another.
    std::function<void(json&)> change;
    // Makes its own expectations on the catalogue that was read; the case name reaches a failure
    // message through the trace set in the loop.
    std::function<void(const KV_PlayerCars&)> check;
    const char* logPart;
};

TEST_F(AssetFallbackTest, BadCarCatalogueEntriesAreRepairedOrReplaced) {
    const auto builtIn = KV_PlayerCars::defaults();
    // Damage to one field is repaired inside its entry. The 25000 expected for both cars[2] and
    // cars[4] is a default of the field, not the model's own price, since shipped prices differ
    // from car to car. An entry without a model discards the whole list, because a car cannot be
    // told from its numbers alone. An empty list yields one free, unlocked car, so the player is
    // never left without any.
    const CarsCase cases[] = {
        {"negative price and level",
         [](json& j) {
             j["cars"][3]["price"] = -10;
             j["cars"][3]["exp"] = -2;
         },
         [](const KV_PlayerCars& c) {
             EXPECT_EQ(c.cars[3].price, 0);
             EXPECT_EQ(c.cars[3].exp, 0);
         },
         "cars[3]: \"price\" is negative; using 0."},
        {"speed of the wrong kind", [](json& j) { j["cars"][1]["maxSpeed"] = "fast"; },
         [](const KV_PlayerCars& c) { EXPECT_EQ(c.cars[1].maxSpeed, 200.0f); },
         "cars[1]: \"maxSpeed\" is not a finite number"},
        {"price beyond an int", [](json& j) { j["cars"][2]["price"] = 1e12; },
         [](const KV_PlayerCars& c) { EXPECT_EQ(c.cars[2].price, 25000); },
         "cars[2]: \"price\" is not a whole number"},
        {"missing price", [](json& j) { j["cars"][4].erase("price"); },
         [](const KV_PlayerCars& c) { EXPECT_EQ(c.cars[4].price, 25000); },
         "cars[4]: \"price\" is missing"},
        {"entry without a model", [&](json& j) { j["cars"][5].erase("playerCar"); },
         [&](const KV_PlayerCars& c) { EXPECT_EQ(c.cars, builtIn.cars); },
         "cars[5] names no car model"},
        {"cars not a list", [](json& j) { j["cars"] = 7; },
         [&](const KV_PlayerCars& c) { EXPECT_EQ(c.cars, builtIn.cars); },
         "\"cars\" is not a list"},
        {"empty list", [](json& j) { j["cars"] = json::array(); },
         [](const KV_PlayerCars& c) {
             // Must hold before `cars[0]` is read below.
             ASSERT_EQ(c.cars.size(), 1u);
             EXPECT_EQ(c.cars[0].playerCar, "0-VW-Golf");
             EXPECT_TRUE(c.cars[0].unlocked);
             EXPECT_EQ(c.cars[0].price, 0);
         },
         "car list is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = shippedJson(KV_PlayerCars::kResource);
        c.change(j);
        log.clear();
        c.check(KV_PlayerCars::fromJson(j));
        EXPECT_TRUE(log.containsPart(c.logPart));
    }
}

TEST_F(AssetFallbackTest, BadWheelCatalogueEntriesAreRepairedOrReplaced) {
    auto negative = shippedJson(KV_Wheels::kResource);
    negative["wheels"][4]["price"] = -1;
    EXPECT_EQ(KV_Wheels::fromJson(negative).wheels[4].price, 0);
    EXPECT_TRUE(log.containsPart("wheels[4]: \"price\" is negative; using 0."));

    // An empty list and a list whose only entry has a price but no wheel name are treated alike:
    // the whole built-in catalogue, with a single log line.
    for (const json& list : {json::array(), json::array({json{{"price", 5}}})}) {
        log.clear();
        EXPECT_EQ(KV_Wheels::fromJson(json{{"wheels", list}}), KV_Wheels::defaults()) << list;
        EXPECT_EQ(log.records().size(), 1u) << list;
    }
}

/// A change to the shipped properties JSON and the value it must leave.
struct PropertiesCase {
    const char* name;
    const char* field;
    json value;
    // Returns a verdict instead of making expectations, so the loop can report the case name in
    // one place.
    std::function<bool(const KV_VantorroProperties&)> holds;
    const char* logPart;  // nullptr: accepted silently
};

TEST_F(AssetFallbackTest, PropertiesAreValidatedFieldByField) {
    const KV_VantorroProperties builtIn;
    // A layer mask must have exactly one bit set: 256 | 512 has two, 0 has none and -1 has all of
    // them, so these fall back to 256. -2147483648 is bit 31 alone and passes although it is
    // negative. Negative amounts become 0, while values of the wrong kind take the built-in value.
    // One bad entry rejects a whole clip list, yet an empty list is valid and stays empty.
    const PropertiesCase cases[] = {
        {"two traffic layers", "trafficCarsLayer", 256 | 512,
         [](const auto& p) { return p.trafficCarsLayer == 256; }, "exactly one layer"},
        {"no traffic layer", "trafficCarsLayer", 0,
         [](const auto& p) { return p.trafficCarsLayer == 256; }, "exactly one layer"},
        {"every layer", "trafficCarsLayer", -1,
         [](const auto& p) { return p.trafficCarsLayer == 256; }, "exactly one layer"},
        {"layer 31", "trafficCarsLayer", -2147483648LL,
         [](const auto& p) { return p.trafficCarsLayer == static_cast<int>(0x80000000u); },
         nullptr},
        {"negative multiplier", "_totalNearMissMoneyMP", -50,
         [](const auto& p) { return p._totalNearMissMoneyMP == 0; }, "is negative; using 0."},
        {"negative threshold", "_minimumSpeedForGainScore", -1,
         [](const auto& p) { return p._minimumSpeedForGainScore == 0; }, "is negative"},
        {"text for a number", "_minimumCollisionForGameOver", "hard",
         [&](const auto& p) {
             return p._minimumCollisionForGameOver == builtIn._minimumCollisionForGameOver;
         },
         "is not a whole number"},
        {"number for a switch", "_1MMoneyForTesting", 1,
         [](const auto& p) { return !p._1MMoneyForTesting; }, "is not true or false"},
        {"colour without alpha", "_defaultBodyColor", json{{"r", 0}, {"g", 0}, {"b", 0}},
         [&](const auto& p) { return p._defaultBodyColor == builtIn._defaultBodyColor; },
         "is not a colour object"},
        {"clip list with a number", "gameplayClips", json::array({"race-music-1", 3}),
         [&](const auto& p) { return p.gameplayClips == builtIn.gameplayClips; },
         "holds an entry that is not a text"},
        {"empty clip list", "mainMenuClips", json::array(),
         [](const auto& p) { return p.mainMenuClips.empty(); }, nullptr},
    };
    for (const auto& c : cases) {
        auto j = shippedJson(KV_VantorroProperties::kResource);
        j[c.field] = c.value;
        log.clear();
        EXPECT_TRUE(c.holds(KV_VantorroProperties::fromJson(j))) << c.name;
        if (c.logPart) {
            // One line also shows that the untouched fields of the shipped file were accepted
            // without complaint.
            EXPECT_EQ(log.records().size(), 1u) << c.name;
            EXPECT_TRUE(log.containsPart(c.logPart)) << c.name;
        } else {
            EXPECT_TRUE(log.records().empty()) << c.name;
        }
    }
}

TEST_F(AssetFallbackTest, MissingPropertyKeepsItsBuiltInValue) {
    auto j = shippedJson(KV_VantorroProperties::kResource);
    j.erase("explosionEffect");
    // The whole object can be compared because the remaining fields of the shipped file equal the
    // built-in values.
    EXPECT_EQ(KV_VantorroProperties::fromJson(j), KV_VantorroProperties{});
    EXPECT_TRUE(log.contains(
        "KV_VantorroProperties: \"explosionEffect\" is missing; using the built-in value."));
}

}  // namespace
