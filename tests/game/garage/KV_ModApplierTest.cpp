/*
 * Spawns real cars and checks how KV_ModApplier dresses them from the store, and how shop calls
 * change both the car and its keys. A test writes the car's keys, loads a scene and spawns, in
 * that order, because the car is dressed as it is spawned and the shop is looked up by load().
 * Calls on the shop then go through the applier, and the outcome is read from renderers, lights,
 * wheels and the profile. Keys are made from the clone's name, so cars of one model share them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ApplierFixture.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "game/scenes/cars/CarBuilder.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "platform/vehicle/FittedRim.hpp"
#include "platform/vehicle/VehicleSettings.hpp"

namespace {

using garage_test::ApplierFixture;

constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kBlue{0.0f, 0.65f, 0.95f, 1.0f};

// The slot to read is the model's own materialIndex, so the colour is taken from the part of the
// body that is painted.
engine::Color paintOf(game::KV_ModApplier& applier) {
    const game::CarModel& model = *applier.carModel();
    return model.bodyRenderer->drawnMaterial(static_cast<std::size_t>(model.materialIndex)).color();
}

class KV_ModApplierTest : public ApplierFixture {};

TEST_F(KV_ModApplierTest, StatsRunFromTheBaseAtLevelZeroToTheCeilingAtFive) {
    struct Case {
        int storedLevel;
        float share;
    };
    // The share is the level divided by five, so level 2 gives 0.4. Stored values outside the
    // range count as its nearest end: 8 acts as 5 and -3 as 0.
    const Case cases[] = {{0, 0.0f}, {2, 0.4f}, {5, 1.0f}, {8, 1.0f}, {-3, 0.0f}};
    const game::CarDesign& spec = *game::CarDesign::find(kGolf);
    // The assists start from the defaults of the vehicle settings, whereas the top speed starts
    // from the design of the car itself.
    const platform::vehicle::VehicleSettings defaults;
    load(kRaceScene);
    for (const Case& c : cases) {
        for (const auto suffix :
             {game::keys::kSpeedLevel, game::keys::kHandlingLevel, game::keys::kBrakeLevel}) {
            profile().setInt(golfKey(suffix), c.storedLevel);
        }
        game::KV_ModApplier& applier = spawn();
        const game::CarModel& model = modelOf(applier);
        const auto& car = *applier.controller();
        const std::string label = "stored level " + std::to_string(c.storedLevel);
        // Each stat is its base plus the share of the distance to its ceiling. With a base of 200
        // and a ceiling of 250, level 2 would give 200 + 0.4 x 50 = 220.
        EXPECT_NEAR(car.topSpeed(),
                    spec.topSpeed + c.share * (model.maxUpgradeSpeed - spec.topSpeed), 1e-3f)
            << label;
        EXPECT_NEAR(car.steeringAssist(),
                    defaults.steeringAssist +
                        c.share * (model.maxUpgradeHandling - defaults.steeringAssist),
                    1e-4f)
            << label;
        EXPECT_NEAR(
            car.brakingAssist(),
            defaults.brakingAssist + c.share * (model.maxUpgradeBrake - defaults.brakingAssist),
            1e-4f)
            << label;
        // The next row spawns at the same spot, so this car is destroyed and a frame run before
        // that.
        engine.destroy(applier.entity());
        frames(1);
    }
}

TEST_F(KV_ModApplierTest, LevelPropertiesRefuseValuesAboveFive) {
    load(kRaceScene);
    game::KV_ModApplier& applier = spawn();
    applier.setSpeedLevel(4);
    // A value above five is refused, not clamped: the level stays 4 instead of becoming 5. Of the
    // three upgrades below, the first reaches 5 and the other two change nothing.
    applier.setSpeedLevel(6);
    EXPECT_EQ(applier.speedLevel(), 4);
    for (int i = 0; i < 3; ++i) {
        shop->UpgradeSpeed();
    }
    EXPECT_EQ(applier.speedLevel(), 5);
    EXPECT_EQ(profile().getInt(golfKey(game::keys::kSpeedLevel)), 5);
}

TEST_F(KV_ModApplierTest, PaintIsStoredOnlyUnderTheConfirmationFlagAndTheFlagClearsEveryApply) {
    struct Case {
        const char* name;
        int flag;
        bool stored;
    };
    const Case cases[] = {{"confirmed", 1, true}, {"preview", 0, false}};
    for (const Case& c : cases) {
        // The confirmed row leaves a stored colour behind, which would make the preview row look
        // as if it had stored one.
        store->deleteKey(golfKey(game::keys::kBodyColor));
        load(game::kMainMenuScene);
        game::KV_ModApplier& applier = spawn();
        // The flag is set after the spawn because dressing a new car is itself an apply and would
        // use it up.
        profile().setInt(game::keys::kUpgradeOnay, c.flag);
        shop->ChangeChassisColor(kRed);
        EXPECT_EQ(paintOf(applier), kRed) << c.name;
        EXPECT_EQ(profile().hasKey(golfKey(game::keys::kBodyColor)), c.stored) << c.name;
        // With -1 as the fallback, a 0 here means that the key was written and not merely missing.
        EXPECT_EQ(profile().getInt(game::keys::kUpgradeOnay, -1), 0) << c.name;
        // One confirmation covers one apply: the next colour only shows.
        shop->ChangeChassisColor(kBlue);
        EXPECT_EQ(paintOf(applier), kBlue) << c.name;
        // In the confirmed row the store still holds red, as blue came without a confirmation. In
        // the preview row there is no key at all, so the default colour comes back.
        const engine::Color kept = c.stored ? kRed : engine::Color{};
        EXPECT_EQ(profile().getColor(golfKey(game::keys::kBodyColor)), kept) << c.name;
    }
}

TEST_F(KV_ModApplierTest, StoredPaintDressesTheNextCarAndOtherChangesClearTheFlag) {
    profile().setColor(golfKey(game::keys::kBodyColor), kBlue);
    profile().setInt(game::keys::kUpgradeOnay, 1);
    load(kRaceScene);
    game::KV_ModApplier& applier = spawn();
    EXPECT_EQ(paintOf(applier), kBlue);
    // No colour was chosen here; dressing the car at its spawn was enough to spend the
    // confirmation.
    EXPECT_EQ(profile().getInt(game::keys::kUpgradeOnay, -1), 0);
}

TEST_F(KV_ModApplierTest, PaintingOneCarLeavesAnotherOfTheSameModelAsItWas) {
    load(game::kMainMenuScene);
    game::KV_ModApplier& first = spawn();
    game::KV_ModApplier& second = spawn();
    const engine::Color before = paintOf(second);
    // Two cars are in the scene, so the shop is told which one to change. Both come from the same
    // model, and a colour written to anything they share would show on the second car too.
    shop->setTargetApplier(&first);
    shop->ChangeChassisColor(kRed);
    EXPECT_EQ(paintOf(first), kRed);
    EXPECT_EQ(paintOf(second), before);
}

TEST_F(KV_ModApplierTest, TexturePaintedCarTakesPaletteLiveriesAndKeepsItsOwnForOtherColours) {
    load(game::kMainMenuScene);
    game::KV_ModApplier& applier = spawn("2-BMW-1.18");
    const game::CarModel& model = modelOf(applier);
    ASSERT_EQ(model.custonTexture.size(), game::kPaintPalette.size());
    // This is a function and not a stored value, so each check below reads the texture drawn at
    // that moment.
    const auto& texture = [&] { return model.bodyRenderer->drawnMaterial(0).texture(); };
    const engine::Color colourBefore = model.bodyRenderer->drawnMaterial(0).color();
    // The position in the palette selects the livery: colour 5 brings texture 5. The grey and the
    // half-transparent red after it select no other livery, so texture 5 stays, and the material's
    // own colour is not touched by any of the three.
    shop->ChangeChassisColor(game::kPaintPalette[5]);
    EXPECT_EQ(texture(), model.custonTexture[5]);
    shop->ChangeChassisColor({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(texture(), model.custonTexture[5]);
    shop->ChangeChassisColor({1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_EQ(texture(), model.custonTexture[5]);
    EXPECT_EQ(model.bodyRenderer->drawnMaterial(0).color(), colourBefore);
}

TEST_F(KV_ModApplierTest, CalipersShowOnlyInTheMenuAndTheRearPlateOnlyInRaces) {
    struct Case {
        const char* name;
        int scene;
        bool inMenu;
    };
    const Case cases[] = {{"menu", game::kMainMenuScene, true}, {"race", kRaceScene, false}};
    for (const Case& c : cases) {
        profile().setInt(golfKey(game::keys::kSelectedCaliper), 3);
        profile().setString(game::keys::plateKey(kGolfKey), "34 RSH 34");
        load(c.scene);
        game::KV_ModApplier& applier = spawn();
        frames(1);
        const game::CarModel& model = modelOf(applier);
        for (const auto& group : model.caliper) {
            for (std::size_t style = 0; style < group->children().size(); ++style) {
                // Styles are hidden through their renderers, so the enabled state is what to look
                // at. The stored number is the child's index, counted from 0.
                const bool shown = group->child(style)->getComponent<engine::Renderer>()->enabled();
                EXPECT_EQ(shown, c.inMenu && style == 3) << c.name << " style " << style;
            }
        }
        EXPECT_EQ(model.plakaArka->activeSelf(), !c.inMenu) << c.name;
        for (const auto& plate : {model.plakaOn, model.plakaArka}) {
            // Both plates carry the text in either scene, even where the rear one is hidden.
            EXPECT_EQ(plate->getComponent<engine::TextMesh>()->text(), "34 RSH 34") << c.name;
        }
        // Hiding the calipers in a race must not reset the player's choice in the store.
        EXPECT_EQ(profile().getInt(golfKey(game::keys::kSelectedCaliper)), 3) << c.name;
    }
}

TEST_F(KV_ModApplierTest, PlateTextFollowsTheStoreEveryFrame) {
    load(kRaceScene);
    const game::CarModel& model = modelOf(spawn());
    // The text is stored after the car was dressed and no shop call follows, so only the applier's
    // own frame update can bring it to the plate.
    profile().setString(game::keys::plateKey(kGolfKey), "RUSH 1");
    frames(1);
    EXPECT_EQ(model.plakaOn->getComponent<engine::TextMesh>()->text(), "RUSH 1");
}

TEST_F(KV_ModApplierTest, StickerChoiceShowsOneDecalAndAMissingOneChangesNothing) {
    load(game::kMainMenuScene);
    game::KV_ModApplier& applier = spawn();
    const game::CarModel& model = modelOf(applier);
    // Gives the number of the highest active decal, counted from 1 as the shop counts them, or 0
    // when none is shown.
    const auto shownSticker = [&] {
        int shown = 0;
        for (std::size_t i = 0; i < model.Sticker.size(); ++i) {
            shown = model.Sticker[i]->activeSelf() ? static_cast<int>(i) + 1 : shown;
        }
        return shown;
    };
    shop->ChangeStickers(4);
    EXPECT_EQ(shownSticker(), 4);
    // A number without a decal is logged and leaves both the shown sticker and the stored one at
    // 4, whereas 0 is a valid choice that hides the decal and is stored.
    shop->ChangeStickers(12);
    EXPECT_EQ(shownSticker(), 4);
    EXPECT_TRUE(log.containsPart("sticker 12 does not exist"));
    EXPECT_EQ(profile().getInt(golfKey(game::keys::kSelectedSticker)), 4);
    shop->ChangeStickers(0);
    EXPECT_EQ(shownSticker(), 0);
    EXPECT_EQ(profile().getInt(golfKey(game::keys::kSelectedSticker), -1), 0);
}

TEST_F(KV_ModApplierTest, SirenNeedsTwoHeadlightsAndTwoBrakeLights) {
    load(game::kMainMenuScene);
    game::KV_ModApplier& applier = spawn();
    auto& car = *applier.controller();
    // One headlight is left, one fewer than the siren needs.
    car.setHeadlights({car.headlights().front()});
    shop->UpgradeSiren();
    EXPECT_TRUE(log.contains(game::KV_ModApplier::kSirenError));
    EXPECT_EQ(applier.frontSirenLights(), nullptr);
    EXPECT_FALSE(applier.isSirenAttached);
    // Stays purchased, and every apply reports the missing lights again.
    log.clear();
    // Any other upgrade applies the whole car again and so tries the siren again. The log was
    // emptied just before, so the count of 1 belongs to this apply alone.
    shop->UpgradeNOS();
    EXPECT_EQ(log.count(game::KV_ModApplier::kSirenError), 1);
    EXPECT_TRUE(profile().getBool(golfKey(game::keys::kSiren)));
}

TEST_F(KV_ModApplierTest, BoughtSirenSitsOverTheLightsAndTogglesItsStoredState) {
    load(game::kMainMenuScene);
    game::KV_ModApplier& applier = spawn();
    applier.ToggleSiren();  // not bought yet: nothing
    EXPECT_FALSE(profile().hasKey(golfKey(game::keys::kSirenAttached)));
    shop->UpgradeSiren();
    ASSERT_NE(applier.frontSirenLights(), nullptr);
    ASSERT_NE(applier.rearSirenLights(), nullptr);
    EXPECT_TRUE(applier.frontSirenLights()->activeSelf());
    EXPECT_TRUE(profile().getBool(golfKey(game::keys::kSirenAttached)));
    const auto headlights = applier.controller()->headlights();
    // The front lights hold one siren object with two parts, matched by index to the two
    // headlights: each sits at its headlight's height and 0.25 to one side of the middle.
    engine::Entity& siren = *applier.frontSirenLights()->child(0);
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Transform& part = siren.child(i)->transform();
        EXPECT_NEAR(std::abs(part.localPosition().x), 0.25f, 1e-4f) << "part " << i;
        EXPECT_NEAR(part.position().y, headlights[i]->transform().position().y, 1e-3f);
    }
    // Once the siren is owned, the same shop call switches it instead of buying it, and the stored
    // state follows.
    shop->UpgradeSiren();
    EXPECT_FALSE(applier.frontSirenLights()->activeSelf());
    EXPECT_FALSE(applier.rearSirenLights()->activeSelf());
    EXPECT_FALSE(profile().getBool(golfKey(game::keys::kSirenAttached)));
}

TEST_F(KV_ModApplierTest, EnableSetsTheCarOnTheGroundOrLeavesItWithoutGround) {
    struct Case {
        const char* name;
        int scene;
        bool ground;
    };
    const Case cases[] = {{"ground", kRaceScene, true}, {"no ground", kGroundlessScene, false}};
    const float rest = game::CarBuilder::restHeight(*game::CarDesign::find(kGolf));
    for (const Case& c : cases) {
        load(c.scene);
        game::KV_ModApplier& applier = spawn();
        // No frame runs between the spawn and this check, so the height comes from being enabled
        // and not from falling. Without ground the car keeps the 2 metres it was spawned at.
        EXPECT_NEAR(applier.transform().position().y, c.ground ? rest : 2.0f, 1e-3f) << c.name;
    }
}

// The menu keeps its cars and shows one by activating it: each showing sets it on the ground
// again, wherever it was left while hidden.
TEST_F(KV_ModApplierTest, ACarShownAgainIsSetOnTheGroundAgain) {
    const float rest = game::CarBuilder::restHeight(*game::CarDesign::find(kGolf));
    load(kRaceScene);
    game::KV_ModApplier& applier = spawn();
    // Both heights have to end at the same rest height, so the placement cannot depend on where
    // the car was hidden. Only y may change; x and z stay where they were put.
    for (const float hiddenAt : {4.0f, 0.5f}) {
        applier.entity().setActive(false);
        applier.transform().setPosition({1.0f, hiddenAt, 3.0f});
        applier.entity().setActive(true);
        EXPECT_NEAR(applier.transform().position().y, rest, 1e-3f) << "hidden at " << hiddenAt;
        EXPECT_FLOAT_EQ(applier.transform().position().x, 1.0f);
        EXPECT_FLOAT_EQ(applier.transform().position().z, 3.0f);
    }
}

TEST_F(KV_ModApplierTest, ARaceShowsExactlyTheFittedRimOnEveryWheel) {
    profile().setInt(golfKey(game::keys::kSelectedWheel), 4);
    load(kRaceScene);
    game::KV_ModApplier& applier = spawn();
    // Counts what a player would see on a wheel. Children waiting to be destroyed are skipped,
    // since they can still be listed until they are removed, and calipers are skipped because they
    // are not rims.
    const auto visibleWheels = [&](const engine::Entity& wheel) {
        std::vector<const engine::Entity*> shown;
        for (const engine::Entity* child : wheel.children()) {
            if (child->activeSelf() && !child->pendingDestroy() && !child->compareTag("caliper")) {
                shown.push_back(child);
            }
        }
        return shown;
    };
    const auto expectOneFittedRim = [&](const std::string& when) {
        for (const auto& wheel : applier.controller()->allWheels()) {
            // A failed ASSERT inside this lambda leaves only the lambda, and the test goes on with
            // the wheel change.
            const auto shown = visibleWheels(*wheel.model.get());
            ASSERT_EQ(shown.size(), 1u) << when << " " << wheel.model->name();
            EXPECT_NE(shown.front()->getComponent<platform::vehicle::FittedRim>(), nullptr) << when;
            EXPECT_EQ(shown.front()->name(), "Wheel-4") << when;
        }
    };
    frames(2);  // past every start
    expectOneFittedRim("after the race start");
    shop->ChangeWheels(7);
    frames(1);
    for (const auto& wheel : applier.controller()->allWheels()) {
        const auto shown = visibleWheels(*wheel.model.get());
        ASSERT_EQ(shown.size(), 1u) << "after a change";
        EXPECT_EQ(shown.front()->name(), "Wheel-7");
        // The collider is checked along with the model, since a new rim also has to leave the
        // wheel with the right rolling radius.
        EXPECT_NEAR(wheel.collider->radius(), 0.34f, 1e-3f);
    }
    EXPECT_EQ(profile().getInt(golfKey(game::keys::kSelectedWheel)), 7);
}

TEST_F(KV_ModApplierTest, AStoredWheelOutsideTheCatalogueKeepsTheWheelsAndItsKey) {
    profile().setInt(golfKey(game::keys::kSelectedWheel), 99);
    load(kRaceScene);
    spawn();
    EXPECT_TRUE(log.containsPart("wheel 99 is not in the wheel catalogue"));
    // The unknown number is reported but not overwritten, so the stored choice survives the spawn.
    EXPECT_EQ(profile().getInt(golfKey(game::keys::kSelectedWheel)), 99);
}

}  // namespace
