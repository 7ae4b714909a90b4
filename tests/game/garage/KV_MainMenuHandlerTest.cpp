/*
 * Exercises the main menu handler the way its buttons would and compares panels, labels, the
 * displayed car and the stored profile afterwards. Keys that the menu reads at its start, such as
 * the selected car or the flags left by a race, are written before startMenu(). Tests with a table
 * of cases start the menu anew for each row and empty the store first where a key from the row
 * before would change the result. The catalogue used here has four cars: car 0 is free, car 2 is
 * unlocked, and cars 1 and 3 must be bought.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.hpp"
#include "engine/ui/Slider.hpp"

namespace {

using Strings = std::vector<std::string>;

class MainMenuTest : public testing_support::MenuFixture {
protected:
    /// Which of the purchase answers are shown: ok, not enough coins, level too low.
    [[nodiscard]] std::vector<bool> purchaseAnswers() const {
        return {menu->buyCarOkPanel->activeSelf(), menu->enoughMoneyPanel->activeSelf(),
                menu->enoughLvlPanel->activeSelf()};
    }
    /// Every switched panel's state, in the handler's order.
    [[nodiscard]] std::vector<bool> panels() const {
        // Tests address these eleven entries by position: 3 is the mods selection, 5 the credits,
        // 7 the garage and 8 the carrier menu. A panel added or moved here changes those indexes
        // and the size of the expected vectors.
        std::vector<bool> shown;
        for (const auto& panel :
             {menu->mainMenu, menu->optionsMenu, menu->carSelectionMenu, menu->modsSelectionMenu,
              menu->sceneSelectionMenu, menu->creditsMenu, menu->loadingScreen, menu->garageMenu,
              menu->carrierMenu, menu->LuckyWheelMenu, menu->getCoinsMenu}) {
            shown.push_back(panel->activeSelf());
        }
        return shown;
    }
};

TEST_F(MainMenuTest, StartShowsTheStoredCarAloneWithItsName) {
    profile().setInt("SelectedPlayerCarIndex", 2);
    startMenu();
    EXPECT_EQ(menu->carIndex, 2);
    EXPECT_EQ(activeCars(), Strings{"2-BMW-1.18(Clone)"});
    EXPECT_EQ(menu->carName->text(), "Name of 2-BMW-1.18");
    // All the cars of the catalogue are created at the start, though only the selected one is
    // active.
    ASSERT_EQ(menu->createdCars.size(), 4u);
}

TEST_F(MainMenuTest, StoredCarIndexOutsideTheCatalogueShowsTheFirstCarWithALogLine) {
    profile().setInt("SelectedPlayerCarIndex", 17);
    startMenu();
    EXPECT_EQ(menu->carIndex, 0);
    EXPECT_EQ(activeCars(), Strings{"0-VW-Golf(Clone)"});
    EXPECT_TRUE(log.containsPart("stored car index 17 is outside the catalogue"));
}

TEST_F(MainMenuTest, BrowsingWrapsAroundBothEnds) {
    struct Case {
        const char* name;
        int from;
        int step;
        int to;
    };
    const Case cases[] = {
        {"back from the first", 0, -1, 3},
        {"on from the last", 3, +1, 0},
        {"on in the middle", 1, +1, 2},
        {"back in the middle", 2, -1, 1},
    };
    for (const auto& c : cases) {
        profile().setInt("SelectedPlayerCarIndex", c.from);
        startMenu();
        // Only the sign of the step counts, as each call moves by one car. Going back from 0 gives
        // 3, and going on from 3 gives 0.
        c.step > 0 ? menu->PositiveCarIndex() : menu->NegativeCarIndex();
        EXPECT_EQ(menu->carIndex, c.to) << c.name;
        // The expected name comes from the catalogue; the displayed entity carries the same name
        // with the clone suffix.
        const std::string shown = racing::KV_PlayerCars::Instance().cars[c.to].playerCar;
        EXPECT_EQ(activeCars(), Strings{shown + "(Clone)"}) << c.name;
        EXPECT_EQ(menu->carName->text(), "Name of " + shown) << c.name;
    }
}

TEST_F(MainMenuTest, FreeOrUnlockedCarsBecomeOwnedWhenDisplayed) {
    startMenu();
    EXPECT_TRUE(owned("0-VW-Golf")) << "free";
    // Ownership is written when a car is displayed, not for the whole catalogue at the start, so
    // car 2 has to wait for its turn.
    EXPECT_FALSE(owned("2-BMW-1.18")) << "not displayed yet";
    menu->PositiveCarIndex();
    EXPECT_FALSE(owned("1-Audi-A3")) << "priced and locked";
    EXPECT_TRUE(menu->buyCarButton->activeSelf());
    EXPECT_TRUE(menu->carLock->activeSelf());
    EXPECT_FALSE(menu->selectCarButton->activeSelf());
    EXPECT_FALSE(menu->modCarPanel->activeSelf());
    menu->PositiveCarIndex();
    EXPECT_TRUE(owned("2-BMW-1.18")) << "unlocked despite its price";
    EXPECT_FALSE(menu->buyCarButton->activeSelf());
    EXPECT_FALSE(menu->carLock->activeSelf());
    EXPECT_TRUE(menu->selectCarButton->activeSelf());
    EXPECT_TRUE(menu->modCarPanel->activeSelf());
    EXPECT_EQ(menu->carPrice->text(), "9000 C");
}

TEST_F(MainMenuTest, BuyingTestsCoinsFirstThenTheLevel) {
    struct Case {
        const char* name;
        int coins;
        int level;
        std::vector<bool> answers;  // ok, coins, level
        int coinsAfter;
        bool ownedAfter;
    };
    // Car 1 costs 5000 and needs level 2. The first row meets both limits exactly and leaves 5000
    // - 5000 = 0 coins. The second row fails both, and seeing only the coins answer there proves
    // that coins are tested before the level. A refused purchase leaves the balance alone.
    const Case cases[] = {
        {"exactly enough of both", 5000, 2, {true, false, false}, 0, true},
        {"too few coins and too low a level", 4999, 1, {false, true, false}, 4999, false},
        {"too few coins only", 4999, 2, {false, true, false}, 4999, false},
        {"too low a level only", 80000, 1, {false, false, true}, 80000, false},
    };
    for (const auto& c : cases) {
        // Without this the car bought in the first row would still be owned in the rows after it.
        store->deleteAll();
        profile().setInt("Currency", c.coins);
        // The profile holds experience points rather than a level, so the level of the row is
        // converted first.
        profile().setInt("EXP", pointsForLevel(c.level));
        startMenu();
        menu->PositiveCarIndex();
        ASSERT_EQ(menu->carIndex, 1) << c.name;
        menu->BuyCar();
        EXPECT_EQ(purchaseAnswers(), c.answers) << c.name;
        EXPECT_EQ(profile().getInt("Currency"), c.coinsAfter) << c.name;
        EXPECT_EQ(owned("1-Audi-A3"), c.ownedAfter) << c.name;
        EXPECT_EQ(menu->selectCarButton->activeSelf(), c.ownedAfter) << c.name;
        EXPECT_EQ(menu->buyCarButton->activeSelf(), !c.ownedAfter) << c.name;
    }
}

TEST_F(MainMenuTest, UnownedCarShowsWhichRequirementIsMissing) {
    // Car 3 costs 100 coins and needs level 4. A balance equal to the price is enough, while level
    // 3 is one short, so one requirement shows its yes mark and the other its no mark.
    profile().setInt("Currency", 100);
    profile().setInt("EXP", pointsForLevel(3));
    profile().setInt("SelectedPlayerCarIndex", 3);
    startMenu();
    EXPECT_EQ(menu->carPrice->text(), "100 C");
    EXPECT_EQ(menu->carExp->text(), "4 LVL");
    EXPECT_TRUE(menu->carCoinYes->activeSelf());
    EXPECT_FALSE(menu->carCoinNo->activeSelf());
    EXPECT_FALSE(menu->carExpYes->activeSelf());
    EXPECT_TRUE(menu->carExpNo->activeSelf());
}

TEST_F(MainMenuTest, EnableMenuShowsOnePanelAndASecondCallHidesOnlyIt) {
    startMenu();
    menu->EnableMenu(menu->garageMenu.get());
    std::vector<bool> garageOnly(11, false);
    garageOnly[7] = true;
    EXPECT_EQ(panels(), garageOnly);

    // A panel shown beside the switched one stays as it was when the switched one is hidden.
    menu->creditsMenu->setActive(true);
    menu->EnableMenu(menu->garageMenu.get());
    std::vector<bool> creditsLeft(11, false);
    creditsLeft[5] = true;
    EXPECT_EQ(panels(), creditsLeft);
}

TEST_F(MainMenuTest, LeavingAnUnownedCarReturnsToTheLastOwnedOneAndRacesWithIt) {
    startMenu();
    menu->PositiveCarIndex();  // car 1, not owned
    menu->PositiveCarIndex();  // car 2, owned: unlocked
    menu->PositiveCarIndex();  // car 3, not owned
    // Switching to another panel is what gives up the unowned car. The display goes back to car 2,
    // the last owned car browsed, and not to car 0 where the menu started.
    menu->EnableMenu(menu->optionsMenu.get());
    EXPECT_EQ(menu->carIndex, 2);
    EXPECT_EQ(activeCars(), Strings{"2-BMW-1.18(Clone)"});
    // Starting a race stores the displayed car, so the unowned car 3 never reaches the profile.
    menu->SelectMode(0);
    EXPECT_EQ(profile().getInt("SelectedPlayerCarIndex"), 2);

    // Hiding the shown panel is not a switch: the display stays on the unowned car.
    profile().setInt("SelectedPlayerCarIndex", 0);
    startMenu();
    menu->EnableMenu(menu->creditsMenu.get());
    // The menu starts at car 0 here, so one step back wraps round to car 3. The next call names
    // the panel that is already shown and therefore only hides it.
    menu->NegativeCarIndex();  // car 3
    menu->EnableMenu(menu->creditsMenu.get());
    EXPECT_EQ(menu->carIndex, 3);
}

TEST_F(MainMenuTest, QuickRacesStoreTheirKeysAndLoadARaceSceneBehindTheBar) {
    struct Case {
        const char* name;
        int mode;      // SelectMode's argument, or -1 for a time attack
        int distance;  // TimeAttackDistance's argument
        int storedMode;
        int isOneWay;
        float escapeSpeedLimit;  // the preset 55 where the start leaves it
        int timeAttackDistance;
        float timeAttackTime;  // the preset 7 where the start leaves it
        int comboLimit;        // the preset 3 where the start leaves it
    };
    // At 150 km/h, 2000 m take 48 s, which the minimum raises to 100 s; 5000 m take 120 s and
    // 10000 m take 240 s. The mode rows leave the clock and the combo limit as they were and set
    // the escape limit to 120, even for modes other than escape. The distance rows do the reverse.
    const Case cases[] = {
        {"one way", 0, 0, 0, 0, 120.0f, 0, 7.0f, 3},
        {"two way", 1, 0, 1, 1, 120.0f, 0, 7.0f, 3},
        {"time attack mode", 2, 0, 2, 0, 120.0f, 0, 7.0f, 3},
        {"escape", 3, 0, 3, 0, 120.0f, 0, 7.0f, 3},
        // The clock gives every distance a pace of 150 km/h, at least 100 s.
        {"time attack to 2 km", -1, 2000, 2, 0, 55.0f, 2000, 100.0f, 0},
        {"time attack to 5 km", -1, 5000, 2, 0, 55.0f, 5000, 120.0f, 0},
        {"time attack to 10 km", -1, 10000, 2, 0, 55.0f, 10000, 240.0f, 0},
    };
    for (const auto& c : cases) {
        store->deleteAll();
        // The presets differ from the values a start writes, so a key that was left alone can be
        // told from one that was set. The 400 extra coins, the distance of 900 and the 9 must be
        // gone in every row.
        profile().setFloat("escapeSpeedLimit", 55.0f);
        profile().setFloat("timeAttacktime", 7.0f);
        profile().setInt("ComboLimit", 3);
        profile().setInt("EkCoin", 400);
        profile().setInt("TimeAttackDistance", 900);
        profile().setInt("isOneWay", 9);
        startMenu();
        menu->EnableMenu(menu->sceneSelectionMenu.get());
        c.mode >= 0 ? menu->SelectMode(c.mode) : menu->TimeAttackDistance(c.distance);
        // The keys are checked before the race scene is loaded, so what is found here was not
        // written by that scene.
        const game::Profile stored = profile();
        EXPECT_EQ(stored.getInt("SelectedModeIndex"), c.storedMode) << c.name;
        EXPECT_EQ(stored.getInt("isOneWay"), c.isOneWay) << c.name;
        EXPECT_FLOAT_EQ(stored.getFloat("escapeSpeedLimit"), c.escapeSpeedLimit) << c.name;
        EXPECT_EQ(stored.getInt("EkCoin"), 0) << c.name;
        EXPECT_EQ(stored.getInt("TimeAttackDistance"), c.timeAttackDistance) << c.name;
        EXPECT_FLOAT_EQ(stored.getFloat("timeAttacktime"), c.timeAttackTime) << c.name;
        EXPECT_EQ(stored.getInt("ComboLimit"), c.comboLimit) << c.name;
        EXPECT_EQ(stored.getInt("SelectedPlayerCarIndex"), 0) << c.name;
        EXPECT_TRUE(menu->loadingScreen->activeSelf()) << c.name;
        EXPECT_FALSE(menu->sceneSelectionMenu->activeSelf()) << c.name;

        ASSERT_NE(menu->pendingLoad(), nullptr) << c.name;
        framesUntilLoaded();
        // The rows do not name a scene; whichever race is loaded, its index has to lie from 2 to
        // 9.
        EXPECT_GE(engine.activeSceneIndex(), 2) << c.name;
        EXPECT_LE(engine.activeSceneIndex(), 9) << c.name;
    }
}

TEST_F(MainMenuTest, ASecondSceneRequestWhileLoadingIsIgnored) {
    startMenu();
    // The first request wins: the second is logged and dropped, not queued, so scene 4 is still
    // the one that loads.
    menu->SelectScene(4);
    menu->SelectScene(6);
    EXPECT_TRUE(log.containsPart("scene 4 is already loading; ignoring scene 6"));
    framesUntilLoaded();
    EXPECT_EQ(engine.activeSceneIndex(), 4);
}

TEST_F(MainMenuTest, TheFlagLeftByARaceOpensItsPanelOnce) {
    struct Case {
        const char* name;
        int fromMenu;
        int otherall;
        std::size_t panel;  // index in panels()
    };
    const Case cases[] = {
        {"after a career race", 1, 0, 8},
        {"after another race", 0, 1, 3},
        {"both set: the career board wins", 1, 1, 8},
    };
    for (const auto& c : cases) {
        store->deleteAll();
        profile().setInt("FromMenu", c.fromMenu);
        profile().setInt("Otherall", c.otherall);
        startMenu();
        std::vector<bool> expected(11, false);
        expected[c.panel] = true;
        EXPECT_EQ(panels(), expected) << c.name;
        EXPECT_EQ(profile().getInt("FromMenu"), 0) << c.name;
        // Only the flag that was acted on is cleared. With both set, the career board opens and
        // Otherall keeps its 1; when Otherall alone is set, it opens the mods selection and goes
        // back to 0.
        EXPECT_EQ(profile().getInt("Otherall"), c.fromMenu == 1 ? c.otherall : 0) << c.name;
    }
}

TEST_F(MainMenuTest, LabelsShowTheBalanceEveryFrameAndTheBestScoresOnRequest) {
    startMenu();
    // These values are written after the start, so the balance labels can only show them by
    // reading the profile again in the next frame. The score labels are filled by BestScores(),
    // and a score that was never stored reads as 0.
    profile().setInt("Currency", 1234);
    profile().setInt("Token", 5);
    profile().setInt("bestScoreTimeAttack", 88);
    frames(1);
    EXPECT_EQ(menu->currency->text(), "1234");
    EXPECT_EQ(menu->token->text(), "5");
    menu->BestScores();
    EXPECT_EQ(menu->bestScoreOneWay->text(), "BEST SCORE\n0");
    EXPECT_EQ(menu->bestScoreTimeLeft->text(), "BEST SCORE\n88");
}

}  // namespace
