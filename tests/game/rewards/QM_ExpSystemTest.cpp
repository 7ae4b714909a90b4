/*
 * Checks that stored experience points become a level, a slider range and two labels. Tests put
 * points in the in-memory store, build an unrefreshed display with display(), then run frames or
 * call RefreshExp and read back the display's fields, its widgets and the log. A level k from 1 to
 * 22 covers the points above limit(k - 1) up to and including limit(k). The later tests cover a
 * starting level or a threshold table that cannot be used as it stands, and widgets that are
 * absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/rewards/ExpLevelLimits.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"

namespace {

using game::kExpLevelLimits;
using game::QM_ExpSystem;

/// An experience display with its slider and both labels, on a run with an in-memory store.
class ExpSystemTest : public testing_support::EngineFixture {
protected:
    void SetUp() override { store = &testing_support::addInMemoryStore(engine); }

    // Runs no frame, so a test can still change the level, the table or the widget pointers before
    // the first refresh. Both labels start as "old", which lets a test tell an untouched label
    // from a rewritten one.
    QM_ExpSystem& display() {
        auto& entity = engine.createEntity("ExpSystem");
        auto& slider = engine.createEntity("Slider", &entity).addComponent<engine::Slider>();
        auto& points = engine.createEntity("Points", &entity).addComponent<engine::Text>("old");
        auto& level = engine.createEntity("Level", &entity).addComponent<engine::Text>("old");
        auto& exp = entity.addComponent<QM_ExpSystem>();
        exp.expSlider = &slider;
        exp.expText = &points;
        exp.expLvlText = &level;
        return exp;
    }

    // Counts only the lines that refuse a threshold table, found by the words they share, so other
    // log lines do not disturb the count.
    [[nodiscard]] int refusals() const {
        int count = 0;
        for (const auto& record : log.records()) {
            count += record.text.find("Experience levels on") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    engine::Store* store = nullptr;
};

// Upper end of level i, and for i below 22 also the lower end of level i + 1. The table has 23
// entries, so i must lie in 0 to 22; a negative i would turn into a huge index in the cast.
constexpr int limit(int i) {
    return kExpLevelLimits[static_cast<std::size_t>(i)];
}

TEST_F(ExpSystemTest, LevelSliderAndLabelsFollowTheThresholds) {
    struct Case {
        const char* name;
        int exp;
        int level;
        int sliderMin;
        int sliderMax;
        float sliderValue;
    };
    // One display goes through these rows in order, and the order matters: points up to the first
    // threshold keep the level already shown, so the first two rows must come while it is still 0.
    // A threshold itself belongs to the lower level: limit(1) gives level 1, limit(1) + 1 gives
    // level 2.
    const Case cases[] = {
        {"no points", 0, 0, 0, limit(0), 0.0f},
        {"at the first threshold", limit(0), 0, 0, limit(0), float(limit(0))},
        {"just above the first", limit(0) + 1, 1, limit(0), limit(1), float(limit(0) + 1)},
        {"at the second", limit(1), 1, limit(0), limit(1), float(limit(1))},
        {"just above the second", limit(1) + 1, 2, limit(1), limit(2), float(limit(1) + 1)},
        {"mid level 10", (limit(9) + limit(10)) / 2, 10, limit(9), limit(10),
         float((limit(9) + limit(10)) / 2)},
        {"at the 22nd", limit(21), 21, limit(20), limit(21), float(limit(21))},
        {"just above the 22nd", limit(21) + 1, 22, limit(21), limit(22), float(limit(21) + 1)},
        {"at the 23rd", limit(22), 22, limit(21), limit(22), float(limit(22))},
        {"far above the table", 50'000'000, 22, limit(21), limit(22), float(limit(22))},
    };
    QM_ExpSystem& exp = display();
    for (const auto& c : cases) {
        store->setInt(game::keys::kExp, c.exp);
        frames(1);
        EXPECT_EQ(exp.exp, c.exp) << c.name;
        EXPECT_EQ(exp.expLevel, c.level) << c.name;
        EXPECT_EQ(exp.expSlider->minValue(), float(c.sliderMin)) << c.name;
        EXPECT_EQ(exp.expSlider->maxValue(), float(c.sliderMax)) << c.name;
        // Past the last threshold only the slider stops: 50,000,000 points leave it at limit(22),
        // while the exp field and the label keep the full number.
        EXPECT_EQ(exp.expSlider->value(), c.sliderValue) << c.name;
        EXPECT_EQ(exp.expText->text(),
                  "EXP " + std::to_string(c.exp) + "/" + std::to_string(c.sliderMax))
            << c.name;
        EXPECT_EQ(exp.expLvlText->text(), std::to_string(c.level)) << c.name;
    }
    EXPECT_TRUE(log.records().empty()) << "the game's table is refused or a level left it";
}

// The points key is never written here, and the result must match a stored 0.
TEST_F(ExpSystemTest, AbsentExpShowsLevelZeroFromTheFirstFrame) {
    QM_ExpSystem& exp = display();
    frames(1);
    EXPECT_EQ(exp.expLevel, 0);
    EXPECT_EQ(exp.expText->text(), "EXP 0/" + std::to_string(limit(0)));
    EXPECT_EQ(exp.expLvlText->text(), "0");
    EXPECT_EQ(exp.expSlider->minValue(), 0.0f);
    EXPECT_EQ(exp.expSlider->maxValue(), float(limit(0)));
}

TEST_F(ExpSystemTest, RefreshShowsPointsPaidInTheSameFrame) {
    QM_ExpSystem& exp = display();
    frames(1);
    // No frame runs between this write and the checks, so only the explicit refresh can have
    // picked up the new points. limit(2) + 5 lies in level 3, whose upper end is limit(3).
    store->setInt(game::keys::kExp, limit(2) + 5);
    exp.RefreshExp();
    EXPECT_EQ(exp.expLevel, 3);
    EXPECT_EQ(exp.expText->text(),
              "EXP " + std::to_string(limit(2) + 5) + "/" + std::to_string(limit(3)));
}

TEST_F(ExpSystemTest, PointsBelowTheFirstThresholdKeepTheSceneLevel) {
    QM_ExpSystem& exp = display();
    // 100 points lie below limit(0), where no level is derived from the points. The level 4 set
    // here therefore stays, and the slider runs from limit(3) to limit(4) although the points are
    // far below that range.
    exp.expLevel = 4;
    store->setInt(game::keys::kExp, 100);
    frames(1);
    EXPECT_EQ(exp.expLevel, 4);
    EXPECT_EQ(exp.expSlider->minValue(), float(limit(3)));
    EXPECT_EQ(exp.expSlider->maxValue(), float(limit(4)));
    EXPECT_EQ(exp.expText->text(), "EXP 100/" + std::to_string(limit(4)));
}

TEST_F(ExpSystemTest, SceneLevelOutsideTheTableIsBroughtIntoItWithALogLine) {
    struct Case {
        int sceneLevel;
        int shown;
    };
    // With no stored points the starting level is kept, so it is the value that has to be brought
    // into 0 to 22: 30 and 23 become 22, and -3 becomes 0.
    for (const Case c : {Case{30, 22}, Case{23, 22}, Case{-3, 0}}) {
        log.clear();
        QM_ExpSystem& exp = display();
        exp.expLevel = c.sceneLevel;
        // Three frames against one expected log line show that the corrected level is written
        // back, so later frames find nothing left to correct.
        frames(3);
        EXPECT_EQ(exp.expLevel, c.shown) << c.sceneLevel;
        EXPECT_EQ(exp.expLvlText->text(), std::to_string(c.shown)) << c.sceneLevel;
        EXPECT_EQ(exp.expSlider->maxValue(), float(limit(c.shown))) << c.sceneLevel;
        EXPECT_EQ(log.records().size(), 1u) << c.sceneLevel;
        engine.destroy(exp.entity());
        frames(1);
    }
}

TEST_F(ExpSystemTest, BadTableIsRefusedOnceAndTheDisplayIsLeftAsItIs) {
    std::vector<int> equalNeighbours(kExpLevelLimits.begin(), kExpLevelLimits.end());
    // Thresholds must rise strictly. Entry 10 now equals entry 9, so entry 10 is the one the log
    // has to name.
    equalNeighbours[10] = equalNeighbours[9];
    std::vector<int> falling(kExpLevelLimits.rbegin(), kExpLevelLimits.rend());
    std::vector<int> lastTooLow(kExpLevelLimits.begin(), kExpLevelLimits.end());
    lastTooLow.back() = 0;
    struct Case {
        const char* name;
        std::vector<int> table;
        const char* fault;
    };
    const Case cases[] = {
        {"empty", {}, "it has 0 entries"},
        {"22 entries", {kExpLevelLimits.begin(), kExpLevelLimits.end() - 1}, "it has 22 entries"},
        {"equal neighbours", equalNeighbours, "entry 10"},
        {"falling", falling, "entry 1"},
        {"last not above", lastTooLow, "entry 22"},
    };
    store->setInt(game::keys::kExp, 1'000'000);
    for (const auto& c : cases) {
        log.clear();
        QM_ExpSystem& exp = display();
        exp.expLevelLimits = c.table;
        // The thresholds all lie above 100, so 7 and 3 cannot come from the table; finding them
        // unchanged afterwards proves the slider was not written.
        exp.expSlider->setMaxValue(7.0f);
        exp.expSlider->setValue(3.0f);
        frames(5);
        // Five frames and this explicit refresh all meet the same bad table, yet a single refusal
        // may be logged.
        exp.RefreshExp();
        EXPECT_EQ(refusals(), 1) << c.name;
        EXPECT_TRUE(log.containsPart(c.fault)) << c.name;
        EXPECT_EQ(exp.expLevel, 0) << c.name;
        EXPECT_EQ(exp.expText->text(), "old") << c.name;
        EXPECT_EQ(exp.expLvlText->text(), "old") << c.name;
        EXPECT_EQ(exp.expSlider->maxValue(), 7.0f) << c.name;
        EXPECT_EQ(exp.expSlider->value(), 3.0f) << c.name;

        // The same display has to recover by itself once its table is valid, so a refusal must not
        // switch it off for good. The 1,000,000 points stored before the loop then give level 22.
        exp.expLevelLimits.assign(kExpLevelLimits.begin(), kExpLevelLimits.end());
        frames(1);
        EXPECT_EQ(exp.expLevel, 22) << c.name << ", once the table is mended";
        engine.destroy(exp.entity());
        frames(1);
    }
}

TEST_F(ExpSystemTest, MissingSliderOrLabelsSkipOnlyThemselves) {
    store->setInt(game::keys::kExp, limit(0) + 1);
    QM_ExpSystem& exp = display();
    // The slider and the level label are absent while the points label stays, so the level must
    // still be worked out and the remaining label written, with nothing logged.
    exp.expSlider = nullptr;
    exp.expLvlText = nullptr;
    frames(1);
    EXPECT_EQ(exp.expLevel, 1);
    EXPECT_EQ(exp.expText->text(),
              "EXP " + std::to_string(limit(0) + 1) + "/" + std::to_string(limit(1)));
    EXPECT_TRUE(log.records().empty());
}

}  // namespace
