/*
 * Checks the mod shop's prices in three ways: the shipped JSON against the built-in table, the
 * built-in table against what races pay, and damaged JSON against the fallback. The built-in table
 * is the yardstick throughout, because fromJson returns to it for parts it cannot use and logs a
 * line. Damaged input is made by changing one thing in a new copy of the shipped file, so each
 * case shows the effect of that change alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace {

using game::ModShopPrices;
using nlohmann::json;

// The asset folder comes from a macro set by the build. A missing or malformed file makes
// json::parse throw, which fails the test that called it.
json shipped() {
    std::ifstream in(std::string(RUSHLINE_SHIPPED_ASSETS) + "/KV_Assets/ModShopPrices.json");
    return json::parse(in);
}

TEST(ModShopPricesTest, TheShippedPricesAreTheBuiltInOnesAndLoadCleanly) {
    engine::LogCapture log;
    EXPECT_EQ(ModShopPrices::fromJson(shipped()), ModShopPrices::defaults());
    // The message is built only when the check fails, so there is a first record to read.
    EXPECT_TRUE(log.records().empty()) << log.records().front().text;
}

TEST(ModShopPricesTest, FirstItemsCostARaceOrTwoAndAFullyUpgradedCarIsALongGoal) {
    // A race pays about 200 to 700 coins.
    constexpr int kTwoGoodRaces = 1400;
    const ModShopPrices prices = ModShopPrices::defaults();
    // Skips free entries: {0, 300, 200} gives 200. A list with nothing for sale gives 1 << 30,
    // which fails the comparisons below.
    auto cheapestBought = [](const auto& list) {
        int cheapest = 1 << 30;
        for (int price : list) {
            if (price > 0) {
                cheapest = std::min(cheapest, price);
            }
        }
        return cheapest;
    };
    EXPECT_LE(cheapestBought(prices.paint), kTwoGoodRaces);
    EXPECT_LE(cheapestBought(prices.stickers), kTwoGoodRaces);
    std::vector<int> rims;
    for (const auto& wheel : racing::KV_Wheels::defaults().wheels) {
        rims.push_back(wheel.price);
    }
    EXPECT_LE(cheapestBought(rims), kTwoGoodRaces);
    EXPECT_EQ(rims.size(), 11u) << "the lucky wheel gives away rims 1 to 10";
    const auto& u = prices.upgrades;
    // Speed, handling and brakes are bought level by level, five times each; siren, nitrous and
    // turbo once. At 1000 a level, the first three would come to 15000.
    const int fullUpgrade = 5 * (u.speed + u.handling + u.brake) + u.siren + u.nos + u.turbo;
    EXPECT_GE(fullUpgrade, 20000);
    EXPECT_EQ(prices.paint[0], 0) << "the default white is every car's own";
    EXPECT_EQ(prices.stickers[0], 0) << "taking a sticker off is free";
}

TEST(ModShopPricesTest, BadPartsLogALineAndKeepTheirBuiltInValues) {
    // A way to damage the JSON and a check that the result still holds the right values.
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        std::function<bool(const ModShopPrices&)> kept;
    };
    const ModShopPrices builtIn = ModShopPrices::defaults();
    // Shipped and built-in prices are equal, so the equality checks hold whether a single price or
    // its whole list falls back.
    const std::vector<Case> cases{
        {"a short paint list", [](json& j) { j["paint"].erase(0); },
         [&](const ModShopPrices& p) { return p.paint == builtIn.paint; }},
        {"a negative sticker price", [](json& j) { j["stickers"][3] = -5; },
         [&](const ModShopPrices& p) { return p.stickers == builtIn.stickers; }},
        {"a caliper price that is text", [](json& j) { j["calipers"][1] = "cheap"; },
         [&](const ModShopPrices& p) { return p.calipers == builtIn.calipers; }},
        {"a camber beyond the limit is left out", [](json& j) { j["camber"][1]["front"] = -40; },
         [&](const ModShopPrices& p) {
             // A bad camber entry is dropped, not replaced: entry 1 is gone, the list is one
             // shorter and the former entry 2 moves up to index 1.
             return p.camber.size() == builtIn.camber.size() - 1 &&
                    p.camber[1] == builtIn.camber[2];
         }},
        {"no usable suspension setting",
         [](json& j) {
             // The only entry lacks a rear value, so no setting is left and the built-in list
             // takes over.
             j["suspension"] = json::array({{{"name", "X"}, {"front", 0.01}}});
         },
         [&](const ModShopPrices& p) { return p.suspension == builtIn.suspension; }},
        {"a negative upgrade price", [](json& j) { j["upgrades"]["turbo"] = -1; },
         [&](const ModShopPrices& p) { return p.upgrades == builtIn.upgrades; }},
    };
    for (const Case& c : cases) {
        json spoiled = shipped();
        c.spoil(spoiled);
        // A new capture for each case keeps an earlier case's line from counting for this one.
        engine::LogCapture log;
        const ModShopPrices read = ModShopPrices::fromJson(spoiled);
        EXPECT_TRUE(c.kept(read)) << c.name;
        EXPECT_FALSE(log.records().empty()) << c.name << " must be logged";
    }
    engine::LogCapture log;
    // An array at the top level, where an object is expected, gives the full built-in table and a
    // single log line, not one for each part.
    EXPECT_EQ(ModShopPrices::fromJson(json::array()), builtIn);
    EXPECT_EQ(log.records().size(), 1u);
}

}  // namespace
