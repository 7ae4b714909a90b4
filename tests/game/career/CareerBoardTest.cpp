// The career board in the real menu scene, over the shipped mission asset, which the tests read
// on their own for the expected texts and bonuses.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/career/QM_CarrierLevel.hpp"
#include "game/career/QM_CarrierStart.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "support/GameScenesFixture.hpp"

namespace {

constexpr const char* kBoard = "Canvas/Career";
// Parent of the mission rows, one child per mission in mission order.
constexpr const char* kEntries = "Canvas/Career/List/View/Content/Missions";

// Puts the real menu scene, input and the UI system together. The helpers take mission numbers
// from 1, as the player sees them, and turn them into indices from 0 for rows and asset entries.
class CareerBoardTest : public testing_support::GameScenesFixture {
protected:
    void SetUp() override {
        GameScenesFixture::SetUp();
        input = &engine.addModule(std::make_unique<engine::Input>());
        engine.addModule(std::make_unique<engine::UiSystem>(engine));
        const auto file = engine::Resources::jsonFile("Career/Missions");
        ASSERT_TRUE(file);
        missions = nlohmann::json::parse(std::ifstream(*file))["missions"];
        // The tests count on this number: a career at level 25 must mean that no mission is left.
        ASSERT_EQ(missions.size(), 25u);
    }

    /// Loads the menu with the career at `level` and opens the board.
    void openBoard(int level) {
        // The level is the number of missions won, so level 3 makes mission 4 the newest. It is
        // stored before the scene loads, so that the board is built from it.
        profile().setInt("CarrierLevel", level);
        engine.loadFirstScene(1);
        frames(2);
        menu = game::KV_MainMenuHandler::Instance(engine);
        ASSERT_NE(menu, nullptr);
        menu->EnableMenu(menu->carrierMenu.get());
        frames(2);
    }

    engine::Entity& row(int mission) {
        // Rows out of view are inactive, which a look-up by path does not find.
        return *engine.find(kEntries)->child(static_cast<std::size_t>(mission - 1));
    }
    game::QM_CarrierLevel& entry(int mission) {
        return *row(mission).getComponent<game::QM_CarrierLevel>();
    }
    /// Which of the three looks the row shows: "locked", "selected", "available" or "".
    std::string look(int mission) {
        // The names follow the order of the row's first three children.
        const char* names[] = {"locked", "selected", "available"};
        std::string shown;
        for (std::size_t i = 0; i < 3; ++i) {
            if (row(mission).child(i)->activeSelf()) {
                // Two looks shown at once are joined, as in "locked+available", so a comparison
                // with a single name fails instead of passing on the first.
                shown += shown.empty() ? names[i] : std::string("+") + names[i];
            }
        }
        return shown;
    }
    // A tag that is missing and one that is hidden both count as not tagged.
    bool tagged(int mission, const char* tag) {
        const engine::Entity* t = row(mission).findChild(tag);
        return t && t->activeSelf();
    }
    std::string board(const std::string& label) {
        return engine.find(std::string(kBoard) + "/Details/" + label)
            ->getComponent<engine::Text>()
            ->text();
    }
    game::QM_CarrierStart& start() {
        return *engine.find(std::string(kBoard) + "/Details/Start")
                    ->getComponent<game::QM_CarrierStart>();
    }
    engine::Entity& marker() {
        return *engine.find(std::string(kBoard) + "/List/View/Content/Markers")->child(0);
    }
    // Marker and rows have different parents, so their heights are compared on the screen and not
    // by local position.
    float markerY() {
        return marker().getComponent<engine::RectTransform>()->screenRect().center().y;
    }
    float rowY(int mission) {
        return row(mission).getComponent<engine::RectTransform>()->screenRect().center().y;
    }
    const nlohmann::json& mission(int number) {
        return missions[static_cast<std::size_t>(number - 1)];
    }

    engine::Input* input = nullptr;
    game::KV_MainMenuHandler* menu = nullptr;
    nlohmann::json missions;
};

TEST_F(CareerBoardTest, AFreshProfilePreselectsMissionOneAndLocksTheRest) {
    openBoard(0);
    EXPECT_EQ(look(1), "selected");
    EXPECT_TRUE(tagged(1, "New"));
    EXPECT_EQ(game::QM_CarrierLevel::selected(), &entry(1));
    // The stored choice counts from 0: mission 1 is kept as 0 and mission 2 as 1.
    EXPECT_EQ(profile().getInt("CarrierLastLevel"), 0);
    EXPECT_EQ(board("MissionNo"), "1");
    EXPECT_EQ(board("MissionTitle"), mission(1)["missionTitle"]);
    EXPECT_TRUE(marker().activeSelf());
    EXPECT_EQ(markerY(), rowY(1));
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(board("Info" + std::to_string(line)), mission(1)["info"][line]) << line;
    }
    EXPECT_EQ(start().coin, mission(1)["coin"]);
    for (int n = 2; n <= 7; ++n) {
        EXPECT_EQ(look(n), "locked") << "mission " << n;
        EXPECT_FALSE(entry(n).isActive) << "mission " << n;
    }
    // A locked mission's button does nothing.
    entry(3).missionSelected();
    // A refused choice must leave everything as it was: the selection, the stored number, the
    // board's text and the look of the row.
    EXPECT_EQ(game::QM_CarrierLevel::selected(), &entry(1));
    EXPECT_EQ(profile().getInt("CarrierLastLevel"), 0);
    EXPECT_EQ(board("MissionNo"), "1");
    EXPECT_EQ(look(3), "locked");
}

TEST_F(CareerBoardTest, ChoosingAWonMissionLeavesTheNewestAvailableAndOffersAnEighth) {
    openBoard(3);
    EXPECT_EQ(look(4), "selected");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(look(n), "available") << "mission " << n;
        EXPECT_TRUE(tagged(n, "Won")) << "mission " << n;
    }
    // Choosing a mission already won moves the selection away from mission 4, which must fall back
    // to available and keep its New tag.
    entry(2).missionSelected();
    frames(1);
    EXPECT_EQ(look(2), "selected");
    EXPECT_TRUE(marker().activeSelf());
    EXPECT_EQ(markerY(), rowY(2));
    EXPECT_EQ(look(4), "available");
    EXPECT_TRUE(tagged(4, "New"));
    EXPECT_EQ(profile().getInt("CarrierLastLevel"), 1);
    EXPECT_EQ(board("MissionNo"), "2");
    // The fourth line of the board has two sources: entry 3 of the mission's info while it is
    // unwon, entry 4 once it is won.
    EXPECT_EQ(board("Info3"), mission(2)["info"][4]);
    // The division is between whole numbers and drops the remainder: a bonus of 1000 would give
    // 125, and so would 1004.
    EXPECT_EQ(start().coin, mission(2)["coin"].get<int>() / 8);
    EXPECT_EQ(start().mode, mission(2)["missionTitle"]);
    // No frame runs after this call, so the looks, the text and the bonus have to change within
    // it.
    entry(4).missionSelected();
    EXPECT_EQ(look(2), "available");
    EXPECT_EQ(board("Info3"), mission(4)["info"][3]);
    EXPECT_EQ(start().coin, mission(4)["coin"]);
}

// There is no mission 26 to offer, so the choice falls back to mission 1, which is treated as won:
// no New tag, and the line for a repeated mission.
TEST_F(CareerBoardTest, OnceAllAreWonTheFirstMissionIsPreselected) {
    openBoard(25);
    EXPECT_EQ(game::QM_CarrierLevel::selected(), &entry(1));
    EXPECT_EQ(look(1), "selected");
    EXPECT_EQ(look(2), "available");
    EXPECT_FALSE(tagged(1, "New"));
    EXPECT_TRUE(tagged(1, "Won"));
    EXPECT_EQ(board("Info3"), mission(1)["info"][4]);
}

TEST_F(CareerBoardTest, StartStoresTheKindsHandOverValuesInOrderAndLoadsARaceScene) {
    struct Case {
        const char* name;
        const char* mode;
        bool oneWay;
        int storedMode;  // -1: nothing but the career flag is stored
        int distance;
        float time;
        int comboLimit;
        int isOneWay;
        float speedLimit;
    };
    // The presets are 11, 22, 33 ... wherever a kind leaves a key alone.
    const Case cases[] = {
        {"time attack", "TIME ATTACK", true, 2, 3000, 90.0f, 0, 0, 55.0f},
        {"combo", "COMBO", true, 2, 0, 70.0f, 6, 0, 55.0f},
        {"escape on a two-way road", "ESCAPE", false, 3, 4500, 33.0f, 0, 1, 150.0f},
        {"another kind", "DRAG", false, 44, 11, 33.0f, 22, 66, 55.0f},
    };
    for (const Case& c : cases) {
        // Each row opens the board anew, since the row before may have left for a race scene.
        openBoard(0);
        game::Profile p = profile();
        // The presets are written after the board has opened, so opening it cannot overwrite them,
        // and their different values show which keys the start left alone.
        p.setInt("SelectedModeIndex", 44);
        p.setInt("TimeAttackDistance", 11);
        p.setInt("ComboLimit", 22);
        p.setFloat("timeAttacktime", 33.0f);
        p.setInt("EkCoin", 77);
        p.setFloat("escapeSpeedLimit", 55.0f);
        p.setInt("isOneWay", 66);
        p.setInt("Carrerse", 0);
        game::QM_CarrierStart& s = start();
        // The fields of all kinds are filled at once, so the stored values show which of them the
        // chosen mode picks.
        s.mode = c.mode;
        s.timeAttackDistance = 3000;
        s.timeAttackTime = 90.0f;
        s.comboPiece = 6;
        s.comboTime = 70.0f;
        s.escapeDistance = 4500;
        s.escapeMinSpeed = 150.0f;
        s.isOneWay = c.oneWay;
        s.coin = 800;
        s.StartCarrier();
        EXPECT_EQ(p.getInt("Carrerse"), 1) << c.name;
        EXPECT_EQ(p.getInt("SelectedModeIndex"), c.storedMode == -1 ? 44 : c.storedMode) << c.name;
        EXPECT_EQ(p.getInt("TimeAttackDistance"), c.distance) << c.name;
        EXPECT_FLOAT_EQ(p.getFloat("timeAttacktime"), c.time) << c.name;
        EXPECT_EQ(p.getInt("ComboLimit"), c.comboLimit) << c.name;
        EXPECT_EQ(p.getInt("isOneWay"), c.isOneWay) << c.name;
        EXPECT_FLOAT_EQ(p.getFloat("escapeSpeedLimit"), c.speedLimit) << c.name;
        EXPECT_EQ(p.getInt("EkCoin"), c.storedMode == 44 ? 77 : 800) << c.name;
        framesUntilLoaded();
        // An unknown kind stays in the menu. For the others any scene from 2 to 9 will do, as the
        // test does not pin down which one is loaded.
        if (c.storedMode == 44) {
            EXPECT_EQ(engine.activeSceneIndex(), 1) << c.name;
        } else {
            EXPECT_GE(engine.activeSceneIndex(), 2) << c.name;
            EXPECT_LE(engine.activeSceneIndex(), 9) << c.name;
        }
    }
}

// With 20 missions won the newest is 21, far down the list. Rows outside the view are inactive, so
// their active flags tell how far the list has scrolled.
TEST_F(CareerBoardTest, TheListOpensOnTheNewestMissionAndScrollsByWheelAndDrag) {
    openBoard(20);
    EXPECT_TRUE(row(21).activeSelf());
    EXPECT_EQ(look(21), "selected");
    EXPECT_FALSE(row(1).activeSelf());
    const engine::UiRect view = engine.find(std::string(kBoard) + "/List/View")
                                    ->getComponent<engine::RectTransform>()
                                    ->screenRect();
    // The pointer is put over the list before the wheel turns, so that the scroll is meant for it.
    input->injectTouchMove(0, view.center());
    // A positive turn moves towards the earlier missions, and this one is large enough to reach
    // the first row.
    input->injectWheel(30.0f);
    frames(2);
    EXPECT_TRUE(row(1).activeSelf());
    EXPECT_FALSE(row(21).activeSelf());
    // Dragging up brings the later missions back; the ones scrolled past wait, locked or won.
    input->injectTouchDown(0, view.center());
    frames(1);
    // The finger moves up by one full height of the view. Press, move and lift get frames of their
    // own, so the drag is seen as separate steps.
    input->injectTouchMove(0, view.center() + glm::vec2(0.0f, view.size.y));
    frames(1);
    input->injectTouchUp(0, view.center() + glm::vec2(0.0f, view.size.y));
    frames(2);
    EXPECT_FALSE(row(1).activeSelf());
    // Which row is in view after the drag depends on the heights of rows and view, so either
    // neighbour is accepted.
    EXPECT_TRUE(row(8).activeSelf() || row(9).activeSelf());
    EXPECT_EQ(look(9), "available");
}

}  // namespace
