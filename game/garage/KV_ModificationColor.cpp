/*
 * Paints the car on show with one palette colour through `KV_ModHandler`, and uses the profile
 * flag `kUpgradeOnay` to mark whether that colour may be kept. `OnClick` and `apply` write the
 * flag before they paint: 0 for a preview, 1 for an owned colour. An unowned colour goes from
 * `OnClick` to the panel, and then to `confirmPurchase` or `declinePreview`. Ownership and coins
 * are left to `ModShopItem`.
 */
#include "game/garage/KV_ModificationColor.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/garage/QM_UpgradeOnay.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/scenes/cars/PaintPalette.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

// Guards the lookups by `_pickedColor`: -1 fails the first test, and an index equal to the palette
// size fails the second.
bool inPalette(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < kPaintPalette.size();
}

}  // namespace

engine::Color KV_ModificationColor::color() const {
    if (!inPalette(_pickedColor)) {
        return kPaintPalette[0];
    }
    // `picked` is a copy, so forcing its alpha leaves the shared palette as it was.
    engine::Color picked = kPaintPalette[static_cast<std::size_t>(_pickedColor)];
    picked.a = 1.0f;
    return picked;
}

void KV_ModificationColor::start() {
    // Logged here because `keyFor` meets the same bad index on each refresh and would repeat the
    // line every frame.
    if (!inPalette(_pickedColor)) {
        engine::Log::warning(entity().name() + ": paint " + std::to_string(_pickedColor) +
                             " is not in the palette; it counts as white");
    }
    ModShopItem::start();
}

std::string KV_ModificationColor::keyFor(std::string_view car) const {
    // Falls back to entry 0 just as `color` does, so the key looked up belongs to the colour that
    // is painted.
    const std::size_t index = inPalette(_pickedColor) ? static_cast<std::size_t>(_pickedColor) : 0;
    return keys::ownedColorKey(car, keys::kPaintColorNames[index]);
}

void KV_ModificationColor::OnClick() {
    if (unlocked) {
        apply();
        return;
    }
    if (engine::Entity* panel = OnayPanel.get()) {
        panel->setActive(true);
        // The panel remembers a single item, so if swatches share a panel the last one clicked
        // replaces the one before.
        if (auto* confirmation = panel->getComponent<QM_UpgradeOnay>()) {
            confirmation->onaylanacakUpgrade = this;
        }
    }
    // A preview: shown on the car, not stored.
    profile().setInt(keys::kUpgradeOnay, 0);
    paint(color());
}

void KV_ModificationColor::apply() {
    // Chosen and owned: the applier may keep this colour.
    profile().setInt(keys::kUpgradeOnay, 1);
    paint(color());
}

void KV_ModificationColor::confirmPurchase() {
    hideConfirmation();
    const std::string car = carOnShow();
    // Asks the store again instead of trusting `unlocked`, which dates from the last refresh, so
    // an owned colour is not charged twice. With no car on show, `Buy` returns without doing
    // anything.
    if (!car.empty() && ownedInStore(car)) {
        profile().setInt(keys::kUpgradeOnay, 1);
        return;
    }
    Buy();
}

void KV_ModificationColor::declinePreview() {
    const std::string car = carOnShow();
    if (!car.empty()) {
        paint(profile().getColor(keys::carKey(car, keys::kBodyColor),
                                 racing::KV_VantorroProperties::Instance()._defaultBodyColor));
    }
    hideConfirmation();
    profile().setInt(keys::kUpgradeOnay, 0);
    engine::Log::info(entity().name());
}

void KV_ModificationColor::LuckyWhelRandomPaint() {
    // Ownership is judged for the prize colour, not for the colour the item showed before.
    _pickedColor = rndmclr;
    refresh();
    // With a car on show and a `colorPrice` of 0, `refresh` has already recorded the colour as
    // owned, so the painting below runs. At 500 an unowned colour goes to `Buy` instead, and
    // `SonColor` keeps its old value.
    if (!unlocked) {
        Buy();
        return;
    }
    // "upgradeOnay" stays as the applier left it (0), so the car shows the colour unstored.
    SonColor = color();
    paint(SonColor);
}

void KV_ModificationColor::paint(const engine::Color& paintColor) {
    if (KV_ModHandler* handler = shop()) {
        handler->ChangeChassisColor(paintColor);
    }
}

void KV_ModificationColor::hideConfirmation() {
    if (engine::Entity* panel = OnayPanel.get()) {
        panel->setActive(false);
    }
}

}  // namespace game
