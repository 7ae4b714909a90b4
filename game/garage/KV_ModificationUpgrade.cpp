/*
 * Runs one upgrade button from three sources: the car's `KV_ModApplier` tells what is already
 * fitted, the profile holds the coins, and `KV_ModHandler` makes the change. `refresh` reads the
 * applier every frame to set `fullyUpgraded` and the label, while `OnClick` checks the applier
 * afresh before it charges. Until an applier is set, by `onEnable` or from outside, both do
 * nothing.
 */
#include "game/garage/KV_ModificationUpgrade.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {

void KV_ModificationUpgrade::onEnable() {
    const KV_MainMenuHandler* menu = KV_MainMenuHandler::Instance(engine());
    if (!menu) {
        return;
    }
    // A negative `carIndex` turns into a huge unsigned number, so the single bound check below
    // rejects it too. When the index does not fit the list, `applier` keeps the value it had.
    const auto index = static_cast<std::size_t>(menu->carIndex);
    if (index < menu->currentModAppliers.size()) {
        applier = menu->currentModAppliers[index];
    }
}

void KV_ModificationUpgrade::start() {
    // The search begins at the label's parent, so an image on the label's own entity is not taken
    // for the price image.
    if (engine::Text* label = priceLabel.get(); label && label->entity().parent()) {
        priceImage = label->entity().parent()->getComponentInParent<engine::Image>();
    }
    refresh();
}

void KV_ModificationUpgrade::update() {
    refresh();
}

void KV_ModificationUpgrade::refresh() {
    const KV_ModApplier* car = applier.get();
    if (!car) {
        return;
    }
    fullyUpgraded = isFullyUpgraded(*car);
    if (engine::Text* label = priceLabel.get()) {
        // A price of 1500 reads "1500 C".
        label->setText(fullyUpgraded ? std::string(kUpgradedLabel)
                                     : std::to_string(upgradePrice) + " C");
    }
}

// Levelled upgrades are full at `kMaxLevel` or above, so a level past the maximum cannot be bought
// further; the one-time parts go by their purchased flag.
bool KV_ModificationUpgrade::isFullyUpgraded(const KV_ModApplier& car) const {
    switch (upgradeClass) {
        case UpgradeClass::Speed:
            return car.speedLevel() >= KV_ModApplier::kMaxLevel;
        case UpgradeClass::Handling:
            return car.handlingLevel() >= KV_ModApplier::kMaxLevel;
        case UpgradeClass::Brake:
            return car.brakeLevel() >= KV_ModApplier::kMaxLevel;
        case UpgradeClass::Siren:
            return car.isSirenPurchased;
        case UpgradeClass::NOS:
            return car.isNOSPurchased;
        case UpgradeClass::Turbo:
            return car.isTurboPurchased;
    }
    // Reached only when `upgradeClass` holds a number outside the enum, such as 6; it counts as
    // not fully upgraded.
    return false;
}

void KV_ModificationUpgrade::OnClick() {
    KV_ModHandler* handler = shop();
    const KV_ModApplier* car = applier.get();
    if (!handler || !car) {
        return;
    }
    // Must come before the coin check: a click on a part already bought costs nothing and has to
    // work with an empty purse.
    if (isFullyUpgraded(*car)) {
        // Only the siren does something more: its lights go on or off.
        if (upgradeClass == UpgradeClass::Siren || upgradeClass == UpgradeClass::NOS ||
            upgradeClass == UpgradeClass::Turbo) {
            upgrade(*handler);
        }
        return;
    }
    Profile profile = profileOf(engine());
    // Coins equal to the price are enough: 1500 coins buy a 1500 upgrade and leave 0.
    if (profile.getInt(keys::kCurrency) < upgradePrice) {
        return;
    }
    upgrade(*handler);
    // The balance is read again after the upgrade, so the price comes off the current amount and
    // not off the one checked above.
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) - upgradePrice);
}

// Only picks the handler call and takes no coins; `OnClick` uses it both for a paid upgrade and
// for a free click on a bought part.
void KV_ModificationUpgrade::upgrade(KV_ModHandler& handler) const {
    switch (upgradeClass) {
        case UpgradeClass::Speed:
            handler.UpgradeSpeed();
            return;
        case UpgradeClass::Handling:
            handler.UpgradeHandling();
            return;
        case UpgradeClass::Brake:
            handler.UpgradeBrake();
            return;
        case UpgradeClass::Siren:
            handler.UpgradeSiren();
            return;
        case UpgradeClass::NOS:
            handler.UpgradeNOS();
            return;
        case UpgradeClass::Turbo:
            handler.UpgradeTurbo();
            return;
    }
}

KV_ModHandler* KV_ModificationUpgrade::shop() const {
    // Searched on each click, not cached as in `ModShopItem`, so no reference to a handler
    // outlives its scene here.
    auto* found = engine().findObjectOfType<KV_ModHandler>(true);
    if (!found) {
        engine::Log::warning(entity().name() + ": the scene has no mod shop to upgrade the car");
    }
    return found;
}

}  // namespace game
