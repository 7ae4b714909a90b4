// The wheel's item prizes in the real menu scene, through the mod shop's items.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModificationColor.hpp"
#include "game/garage/QM_Sticker.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/rewards/wheel/QM_LuckyWheel.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "tests/game/garage/ShopFixture.hpp"

namespace {

using game::QM_LuckyWheel;

// Holds the open wheel panel for the tests. menu and wheel point into the loaded scene, so they
// have to be fetched again with openWheel() after each scene load.
class LuckyWheelPrizeTest : public garage_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        openWheel();
    }

    void openWheel() {
        menu = game::KV_MainMenuHandler::Instance(engine);
        menu->EnableMenu(menu->LuckyWheelMenu.get());
        frames(1);
        wheel = menu->LuckyWheelMenu->getComponent<QM_LuckyWheel>();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(wheel, nullptr);
    }

    /// Spins until outcome `outcome` has been paid; false when a hundred spins never drew it.
    bool spinUntil(int outcome) {
        // One token for each possible spin, so the loop cannot run out before its hundredth try.
        profile().setInt(game::keys::kToken, 100);
        for (int i = 0; i < 100; ++i) {
            // Taken anew before each spin, because earlier spins may have paid coins. After
            // success it holds the balance just before the wanted prize.
            coinsBeforeSpin = coins();
            wheel->spin();
            const int drawn = wheel->rand;
            // 70 frames of 0.3 seconds make 21 seconds, past the 20 a spin takes. With seven
            // equally likely outcomes, a hundred spins miss a given one about twice in ten million
            // runs.
            frames(70, 0.3);
            if (drawn == outcome) {
                return true;
            }
        }
        return false;
    }

    [[nodiscard]] std::string info() const { return wheel->info->text(); }

    QM_LuckyWheel* wheel = nullptr;
    int coinsBeforeSpin = 0;
};

TEST_F(LuckyWheelPrizeTest, AWonPaintShowsOnTheCarUnstoredAndIsGoneAfterTheMenuReloads) {
    // Read before any spin, as the colour the car must return to after the reload.
    const engine::Color stored = applier().bodyColor;
    ASSERT_TRUE(spinUntil(1));
    const int won = menu->LuckyWheelMenu->getComponent<game::KV_ModificationColor>()->rndmclr;
    // These bounds are assertions because the number indexes the palette and the colour names
    // next.
    ASSERT_GE(won, 1);
    ASSERT_LE(won, 10);
    const engine::Color shown = game::kPaintPalette[static_cast<std::size_t>(won)];
    EXPECT_EQ(applier().bodyColor, shown) << "colour " << won << " shows on the car";
    EXPECT_NE(info().find(" car paint"), std::string::npos) << info();
    EXPECT_TRUE(
        profile().hasKey(game::keys::ownedColorKey(car(), game::keys::kPaintColorNames[won])))
        << "the prize is the car's to pick in the shop";
    EXPECT_EQ(coins(), coinsBeforeSpin) << "a prize costs nothing";

    // The reload rebuilds the car from the profile, so a paint that was shown but not stored
    // disappears.
    engine.loadScene(1);
    frames(3);
    openWheel();
    EXPECT_EQ(applier().bodyColor, stored) << "the stored colour is back after the reload";
}

TEST_F(LuckyWheelPrizeTest, AWonStickerIsFittedAndStored) {
    ASSERT_TRUE(spinUntil(2));
    EXPECT_EQ(info(), "you won the car sticker");
    const int won = applier().stickerIndex;
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 9);
    EXPECT_TRUE(profile().hasKey(game::keys::ownedStickerKey(car(), won)));
    EXPECT_EQ(coins(), coinsBeforeSpin);
    engine.loadScene(1);
    frames(3);
    openWheel();
    // Unlike a won paint, a sticker is stored as fitted and survives the reload.
    EXPECT_EQ(applier().stickerIndex, won) << "stored with the car";
}

TEST_F(LuckyWheelPrizeTest, AWonStickerGivesNothingToTheNextCarShownWithTheWheel) {
    ASSERT_TRUE(spinUntil(2));
    const int won = applier().stickerIndex;
    const std::string winner = car();
    menu->EnableMenu(menu->carSelectionMenu.get());
    menu->PositiveCarIndex();
    frames(2);
    ASSERT_NE(car(), winner);
    // The next car is made an owned one before the wheel opens again. The check that it is still
    // on show matters, since the winner does hold the sticker key and the last expectation would
    // then examine the wrong car.
    profile().setInt(game::keys::carKey(car(), game::keys::kOwned), 1);
    menu->EnableMenu(menu->LuckyWheelMenu.get());
    frames(3);
    ASSERT_NE(car(), winner) << "the other car stays on show";
    EXPECT_FALSE(profile().hasKey(game::keys::ownedStickerKey(car(), won))) << car();
}

TEST_F(LuckyWheelPrizeTest, AWonRimIsFreeFittedAndStored) {
    ASSERT_TRUE(spinUntil(5));
    EXPECT_EQ(info(), "you won the wheel");
    const int won = applier().wheelIndex;
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 10);
    EXPECT_TRUE(profile().hasKey(game::keys::ownedWheelKey(car(), won)));
    EXPECT_EQ(coins(), coinsBeforeSpin) << "a won rim costs nothing";
    engine.loadScene(1);
    frames(3);
    openWheel();
    // The rim, too, is still fitted after the reload.
    EXPECT_EQ(applier().wheelIndex, won);
}

}  // namespace
