/*
 * Plays the garage's mod shop as a player would: a test opens a section, sets the coins, clicks an
 * item and runs a frame, then checks the balance, the stored keys, the labels, the panels and the
 * car. Rims, calipers, stickers, camber and suspension are bought with one click and fitted with a
 * later one. Paint is previewed and confirmed first, while speed and siren upgrades take effect
 * with the purchase itself. Ownership is stored per car, and labels are refreshed by a frame, so
 * checks on them follow frames(1).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ShopFixture.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModificationColor.hpp"
#include "game/garage/KV_ModificationUpgrade.hpp"
#include "game/garage/KV_ModificationWheel.hpp"
#include "game/garage/QM_Caliper.hpp"
#include "game/garage/QM_Camber.hpp"
#include "game/garage/QM_Sticker.hpp"
#include "game/garage/QM_Suspension.hpp"
#include "game/garage/QM_UpgradeOnay.hpp"
#include "game/profile/Culture.hpp"
#include "game/scenes/cars/CarModel.hpp"
#include "game/scenes/cars/PaintPalette.hpp"

namespace {

using garage_test::ShopFixture;
namespace keys = game::keys;

// Reads colour and suspension from the car itself, not from the profile, so a test can tell what
// is shown from what is stored.
class ModShopItemsTest : public ShopFixture {
protected:
    // The body renderer can have several materials; materialIndex picks the one that carries the
    // paint.
    engine::Color paintOnCar() {
        const game::CarModel& model = *applier().carModel();
        return model.bodyRenderer->drawnMaterial(static_cast<std::size_t>(model.materialIndex))
            .color();
    }
    float frontSuspension() {
        return applier().controller()->frontLeftWheel().collider->suspensionDistance();
    }
};

TEST_F(ModShopItemsTest, EachKindChargesOnceShowsItsPanelAndChangesTheCarOnlyOnTheNextClick) {
    // One kind of item: the section to open, the item's path, the profile key of its ownership and
    // a check that the car wears it. The last two are functions because they must be evaluated
    // after the clicks, for the car shown then.
    struct Case {
        const char* section;
        const char* path;
        std::function<std::string(const std::string& car)> key;
        std::function<bool()> fitted;
    };
    // Stickers count from 1 in paths and keys but from 0 in the model's array, so Sticker4 is
    // Sticker[3]. Camber and suspension keys are built from the setting's front and rear values
    // and a decimal separator instead of an item number.
    const std::vector<Case> cases{
        {"Rims", "Rims/Rim3", [](const std::string& c) { return keys::ownedWheelKey(c, 3); },
         [this] { return applier().wheelIndex == 3; }},
        {"Calipers", "Calipers/Caliper2",
         [](const std::string& c) { return keys::ownedCaliperKey(c, 2); },
         [this] { return applier().caliperIndex == 2; }},
        {"Stickers", "Stickers/Sticker4",
         [](const std::string& c) { return keys::ownedStickerKey(c, 4); },
         [this] { return applier().carModel()->Sticker[3]->activeSelf(); }},
        {"Camber", "Camber/Camber2",
         [](const std::string& c) { return keys::ownedCamberKey(c, -4.0f, -2.0f, '.'); },
         [this] {
             // Exact comparison works here because -4 and -2 have exact float values; 0.1 has
             // none, so the suspension check allows a small difference.
             return applier().controller()->frontCamber() == -4.0f &&
                    applier().controller()->rearCamber() == -2.0f;
         }},
        {"Suspension", "Suspension/Suspension2",
         [](const std::string& c) { return keys::ownedSuspKey(c, 0.1f, 0.1f, '.'); },
         [this] { return std::abs(frontSuspension() - 0.1f) < 1e-6f; }},
    };
    for (const Case& c : cases) {
        openSection(c.section);
        auto& bought = item<game::ModShopItem>(c.path);
        const int price = bought.price();
        // A price of zero would make the item owned without a purchase, and the first click would
        // already fit it.
        ASSERT_GT(price, 0) << c.path;
        setCoins(price);
        // The frame lets the item refresh its unlocked state and its label for the new balance
        // before they are read.
        frames(1);
        EXPECT_FALSE(bought.unlocked) << c.path;
        EXPECT_EQ(bought.priceLabel->text(), std::to_string(price)) << c.path;

        // The first click only buys: the coins go and the key is stored, but the car keeps its old
        // part.
        bought.OnClick();
        frames(1);
        EXPECT_EQ(coins(), 0) << c.path << ": exactly enough coins leave none";
        EXPECT_EQ(profile().getInt(c.key(car())), 1) << c.path;
        EXPECT_TRUE(shown("Purchased")) << c.path;
        EXPECT_FALSE(c.fitted()) << c.path << ": a purchase does not fit the item";
        EXPECT_TRUE(bought.unlocked) << c.path;
        EXPECT_EQ(bought.priceLabel->text(), "UNLOCKED") << c.path;
        EXPECT_FALSE(bought.priceImage->entity().activeSelf()) << c.path;

        // The Purchased panel has to be closed here, or the last check of the loop could not show
        // that fitting leaves it shut.
        closePopups();
        bought.OnClick();
        frames(1);
        EXPECT_TRUE(c.fitted()) << c.path;
        EXPECT_EQ(coins(), 0) << c.path << ": fitting an owned item is free";
        EXPECT_FALSE(shown("Purchased")) << c.path;
    }
}

TEST_F(ModShopItemsTest, TooFewCoinsShowTheNotEnoughPanelAndChangeNothing) {
    openSection("Calipers");
    auto& caliper = item<game::QM_Caliper>("Calipers/Caliper5");
    // One coin short is the closest balance that must still be refused.
    setCoins(caliper.caliperPrice - 1);
    caliper.OnClick();
    frames(1);
    EXPECT_TRUE(shown("NotEnoughCoins"));
    EXPECT_FALSE(shown("Purchased"));
    EXPECT_EQ(coins(), caliper.caliperPrice - 1);
    // Looks for the key itself, so that even a stored 0 would count as a change.
    EXPECT_FALSE(profile().hasKey(keys::ownedCaliperKey(car(), 5)));
}

TEST_F(ModShopItemsTest, AnItemPricedZeroIsOwnedOnSightAndFitsWithoutAPurchase) {
    openSection("Calipers");
    auto& caliper = item<game::QM_Caliper>("Calipers/Caliper4");
    ASSERT_FALSE(profile().hasKey(keys::ownedCaliperKey(car(), 4)));
    // The price is changed on the live item; the next frame then stores the ownership key without
    // any click.
    caliper.caliperPrice = 0;
    setCoins(50);
    frames(1);
    EXPECT_EQ(profile().getInt(keys::ownedCaliperKey(car(), 4)), 1);
    EXPECT_EQ(caliper.priceLabel->text(), "UNLOCKED");
    // No frame runs before the checks: fitting an owned item is finished when OnClick returns.
    caliper.OnClick();
    EXPECT_EQ(applier().caliperIndex, 4);
    EXPECT_EQ(coins(), 50);
    EXPECT_FALSE(shown("Purchased"));
}

TEST_F(ModShopItemsTest, TuningBoughtUnderTheOtherDecimalSeparatorStaysOwned) {
    // Bought before the player switched the system language: the key has the other separator.
    const char other = game::otherDecimalSeparator(game::cultureDecimalSeparator());
    // The values must match the items exactly, as they form the key: -6 and -4 belong to Camber3,
    // 0.12 and 0.18 to Suspension3.
    profile().setInt(keys::ownedCamberKey(car(), -6.0f, -4.0f, other), 1);
    profile().setInt(keys::ownedSuspKey(car(), 0.12f, 0.18f, other), 1);
    openSection("Camber");
    EXPECT_TRUE(item<game::QM_Camber>("Camber/Camber3").unlocked);
    // Camber4 has no stored key and stays locked, so the old key opens just its own setting.
    EXPECT_FALSE(item<game::QM_Camber>("Camber/Camber4").unlocked);
    openSection("Suspension");
    auto& rake = item<game::QM_Suspension>("Suspension/Suspension3");
    EXPECT_TRUE(rake.unlocked);
    // The balance staying at 5 while the suspension changes shows that the click fitted the item
    // and did not buy it again.
    setCoins(5);
    rake.OnClick();
    EXPECT_EQ(coins(), 5);
    EXPECT_NEAR(frontSuspension(), 0.12f, 1e-6f);
}

TEST_F(ModShopItemsTest, OwnershipBelongsToOneCarOfTheCatalogue) {
    openSection("Paint");
    auto& red = item<game::KV_ModificationColor>("Paint/Paint5");
    // Paint ownership is keyed by the colour's name, here "Red", not by the item number 5.
    profile().setInt(keys::ownedColorKey(car(), "Red"), 1);
    frames(1);
    EXPECT_TRUE(red.unlocked);
    // Moving to the next car changes car(), so the same paint item now looks up another key and
    // shows its price again.
    menu->PositiveCarIndex();
    frames(1);
    EXPECT_FALSE(red.unlocked) << car();
    EXPECT_EQ(red.priceLabel->text(), std::to_string(red.colorPrice));
}

TEST_F(ModShopItemsTest, APaintPreviewIsAskedAboutAndDecliningShowsTheDefaultColourAgain) {
    openSection("Paint");
    auto& blue = item<game::KV_ModificationColor>("Paint/Paint8");
    // Without a stored colour, declining has to fall back to the default white, which is checked
    // below.
    ASSERT_FALSE(profile().hasKey(keys::carKey(car(), keys::kBodyColor)));
    setCoins(blue.colorPrice);
    // The click paints the car at once and opens the question, but takes no coins and stores no
    // colour yet.
    blue.OnClick();
    frames(1);
    EXPECT_TRUE(shown("PaintConfirm"));
    EXPECT_EQ(paintOnCar(), game::kPaintPalette[8]);
    EXPECT_FALSE(profile().hasKey(keys::carKey(car(), keys::kBodyColor)));

    item<game::QM_UpgradeOnay>("PaintConfirm").no();
    frames(1);
    EXPECT_FALSE(shown("PaintConfirm"));
    EXPECT_EQ(paintOnCar(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(coins(), blue.colorPrice);

    // Click and answer follow each other without a frame, so the purchase must not depend on one
    // in between.
    blue.OnClick();
    item<game::QM_UpgradeOnay>("PaintConfirm").yes();
    frames(1);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(shown("Purchased"));
    EXPECT_EQ(paintOnCar(), game::kPaintPalette[8]);
    EXPECT_FALSE(profile().hasKey(keys::carKey(car(), keys::kBodyColor)))
        << "the bought preview is stored only once the player picks it";
    EXPECT_EQ(blue.priceLabel->text(), "UNLOCKED");
    EXPECT_TRUE(blue.priceImage->entity().activeSelf()) << "paint keeps its price image";

    // The paint is owned now, so this click asks nothing and stores the colour as the car's own.
    blue.OnClick();
    EXPECT_EQ(profile().getColor(keys::carKey(car(), keys::kBodyColor)), game::kPaintPalette[8]);
    // The fallback of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(profile().getInt(keys::kUpgradeOnay, -1), 0);
}

TEST_F(ModShopItemsTest, SpeedFromLevelFourReachesFiveThenReadsUpgradedAndCostsNothing) {
    openSection("Upgrades");
    auto& speed = item<game::KV_ModificationUpgrade>("Upgrades/Speed/Buy");
    // The level is set both in the profile and on the car already shown, so the two agree before
    // the purchase raises them to 5.
    profile().setInt(keys::carKey(car(), keys::kSpeedLevel), 4);
    applier().setSpeedLevel(4);
    setCoins(speed.upgradePrice - 1);
    speed.OnClick();
    frames(1);
    EXPECT_EQ(applier().speedLevel(), 4) << "too few coins buy nothing";
    EXPECT_EQ(coins(), speed.upgradePrice - 1);
    EXPECT_FALSE(shown("NotEnoughCoins")) << "upgrades show no panel";

    setCoins(speed.upgradePrice);
    frames(1);
    // Upgrade prices carry a " C" suffix, unlike the bare numbers on the other items.
    EXPECT_EQ(speed.priceLabel->text(), std::to_string(speed.upgradePrice) + " C");
    EXPECT_EQ(item<engine::Text>("Upgrades/Speed/Caption").text(), "SPEED");
    speed.OnClick();
    frames(1);
    EXPECT_EQ(applier().speedLevel(), 5);
    EXPECT_EQ(profile().getInt(keys::carKey(car(), keys::kSpeedLevel)), 5);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(speed.priceLabel->text(), "UPGRADED");
    EXPECT_EQ(shop->speedUpgradeLevel->text(), "LVL 5");

    // Plenty of coins rule out a refusal for lack of money: the click does nothing because level 5
    // is the highest.
    setCoins(10000);
    speed.OnClick();
    frames(1);
    EXPECT_EQ(applier().speedLevel(), 5);
    EXPECT_EQ(coins(), 10000);
}

TEST_F(ModShopItemsTest, TheSirenSwitchesOnWhenBoughtAndThenTogglesForFree) {
    openSection("Upgrades");
    auto& siren = item<game::KV_ModificationUpgrade>("Upgrades/Siren/Buy");
    setCoins(siren.upgradePrice);
    frames(1);
    EXPECT_EQ(shop->sirenUpgradeLevel->text(), "OFF");
    siren.OnClick();
    frames(1);
    // Stops the test here if the car has no siren lights, since the next line dereferences them.
    ASSERT_NE(applier().frontSirenLights(), nullptr);
    EXPECT_TRUE(applier().frontSirenLights()->activeSelf());
    EXPECT_EQ(shop->sirenUpgradeLevel->text(), "ON");
    EXPECT_EQ(siren.priceLabel->text(), "UPGRADED");
    EXPECT_EQ(coins(), 0);

    // The purchase left the siren on, so the free clicks run off, on, off, and the stored flag
    // must end as false.
    for (const char* expected : {"OFF", "ON", "OFF"}) {
        siren.OnClick();
        frames(1);
        EXPECT_EQ(shop->sirenUpgradeLevel->text(), expected);
        EXPECT_EQ(coins(), 0);
    }
    EXPECT_FALSE(profile().getBool(keys::carKey(car(), keys::kSirenAttached)));
}

TEST_F(ModShopItemsTest, TheShopShowsTheCarsStatisticsLevelsAndPips) {
    openSection("Upgrades");
    applier().setHandlingLevel(3);
    applier().UpdateStats();
    // The bars are compared only after three seconds of frames, so one that moves gradually has
    // time to arrive.
    seconds(3.0);
    const auto& car = *applier().controller();
    const game::CarModel& model = *applier().carModel();
    // Bars show a share of a fixed scale, 350 for speed and 10 for handling and brakes: a top
    // speed of 175 would fill half the bar.
    EXPECT_NEAR(shop->speedBar->value(), car.topSpeed() / 350.0f, 1e-3f);
    EXPECT_NEAR(shop->speedBarUpgrade->value(), car.topSpeed() / 350.0f, 1e-3f);
    // This bar shows the most the model can reach with upgrades, not its present handling.
    EXPECT_NEAR(shop->maxHandlingBarUpgrade->value(), model.maxUpgradeHandling / 10.0f, 1e-3f);
    EXPECT_NEAR(shop->brakeBar->value(), car.brakingAssist() / 10.0f, 1e-3f);
    EXPECT_EQ(shop->handlingUpgradeLevel->text(), "LVL 3");
    EXPECT_EQ(shop->nosUpgradeLevel->text(), "ON");  // the first launch gave nitrous
    EXPECT_EQ(shop->turboUpgradeLevel->text(), "OFF");
    // With handling at level 3, images 0, 1 and 2 are lit and images 3 and 4 are not.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(shop->handlingLevelImage[i]->sprite(),
                  i < 3 ? shop->activeLevelImage : shop->deActiveLevelImage)
            << i;
    }
}

TEST_F(ModShopItemsTest, ChoosingASectionShowsItAloneAndHighlightsOnlyItsButton) {
    openSection("Stickers");
    // The highlight is the button's first child, and the call is told which button to light.
    shop->CheckButtonColors(*shop->stickerButton.get());
    for (const char* section :
         {"Paint", "Rims", "Upgrades", "Suspension", "Camber", "Calipers", "Plate"}) {
        EXPECT_FALSE(shown(section)) << section;
    }
    EXPECT_TRUE(shown("Stickers"));
    EXPECT_TRUE(shop->stickerButton->child(0)->activeSelf());
    EXPECT_FALSE(shop->bodyPaintButton->child(0)->activeSelf());
}

}  // namespace
