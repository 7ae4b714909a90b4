/*
 * Feeds CareerMissions::fromJson hand-built documents and checks that the board comes out with 25
 * missions even when entries, or the whole list, cannot be used. The log is captured as well,
 * because a replaced entry shows up there by its index.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/career/CareerMissions.hpp"
#include "support/EngineFixture.hpp"

namespace {

using game::CareerMissions;

// Only the limit and the distance vary, so a limit of 0 is enough to turn a good entry into an
// unplayable one.
nlohmann::json escape(float limit, int distance) {
    return {{"missionTitle", "ESCAPE"},
            {"title", "RUN"},
            {"escapeMinSpeed", limit},
            {"escapeDistance", distance},
            {"isOneWay", false},
            {"coin", 900},
            {"info", {"A", "B", "C", "NOT WON", "WON"}}};
}

TEST(CareerMissionsTest, UnplayableEntriesAreReplacedInPlaceAndTheBoardKeepsTwentyFive) {
    engine::LogCapture log;
    // Positions matter here: entries 0 and 4 are playable, 1 to 3 are not. Finding 150 still at
    // index 4 shows that a bad entry is replaced where it stands; dropping it would move the last
    // one up to index 1.
    const nlohmann::json json = {{"missions",
                                  {escape(120.0f, 3000),
                                   {{"missionTitle", "DRAG RACE"}, {"coin", 10}},
                                   escape(0.0f, 3000),
                                   42,
                                   escape(150.0f, 4000)}}};
    const CareerMissions career = CareerMissions::fromJson(json);
    ASSERT_EQ(career.missions.size(), 25u);
    const auto& first = career.missions[0];
    EXPECT_EQ(first.missionTitle, "ESCAPE");
    EXPECT_FLOAT_EQ(first.escapeMinSpeed, 120.0f);
    EXPECT_EQ(first.escapeDistance, 3000);
    EXPECT_FALSE(first.isOneWay);
    EXPECT_EQ(first.info[4], "WON");
    // An unknown kind, a limit of 0 and a number in place of a mission: built-in time attacks.
    for (std::size_t index : {1u, 2u, 3u}) {
        EXPECT_EQ(career.missions[index].missionTitle, "TIME ATTACK") << "mission " << index;
        EXPECT_GT(career.missions[index].timeAttackDistance, 0) << "mission " << index;
    }
    EXPECT_FLOAT_EQ(career.missions[4].escapeMinSpeed, 150.0f);
    EXPECT_TRUE(log.containsPart("missions[1] is unplayable"));
    EXPECT_TRUE(log.containsPart("missions[2] is unplayable"));
    // The logged count is that of the asset's entries, not of the filled board.
    EXPECT_TRUE(log.containsPart("5 missions listed"));
}

TEST(CareerMissionsTest, AnAssetWithoutAMissionListGivesTheBuiltInBoard) {
    engine::LogCapture log;
    for (const nlohmann::json& json :
         {nlohmann::json(), nlohmann::json::array(), nlohmann::json{{"missions", "none"}}}) {
        const CareerMissions career = CareerMissions::fromJson(json);
        ASSERT_EQ(career.missions.size(), 25u) << json.dump();
        EXPECT_EQ(career.missions[24].timeAttackDistance, 14000) << json.dump();
    }
    EXPECT_TRUE(log.containsPart("no mission list"));
}

}  // namespace
