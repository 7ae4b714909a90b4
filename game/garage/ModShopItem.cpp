/*
 * Keeps a shop button in step with the profile by polling: `start` finds the label, then `refresh`
 * recomputes `unlocked` and the price display every frame. `OnClick` acts on that flag, either
 * through the subclass's `apply` or through `Buy`. `Buy` does not set the flag itself; the next
 * `refresh` finds the new key. With no car on show, `refresh` and `Buy` leave everything as it is.
 */
#include "game/garage/ModShopItem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {

void ModShopItem::start() {
    const LabelSource source = labelSource();
    const bool looksUp =
        source == LabelSource::FirstChildText ||
        (source == LabelSource::FirstChildTextOfAButton && entity().getComponent<engine::Button>());
    if (looksUp) {
        // Cleared first, so that a reference set earlier does not survive when no child has a
        // text.
        priceLabel = nullptr;
        priceImage = nullptr;
        for (engine::Entity* child : entity().children()) {
            if (engine::Text* text = child->getComponentInChildren<engine::Text>(true)) {
                priceLabel = text;
                break;
            }
        }
        if (engine::Text* label = priceLabel.get(); label && label->entity().parent()) {
            priceImage = label->entity().parent()->getComponentInParent<engine::Image>();
        }
    }
    refresh();
}

void ModShopItem::update() {
    refresh();
}

void ModShopItem::refresh() {
    const std::string car = carOnShow();
    if (car.empty()) {
        return;
    }
    // The key is written once, since the store check then stops further writes. It also lasts: an
    // item that was free stays owned if its price later rises.
    if (price() <= 0 && !ownedInStore(car)) {
        profile().setInt(keyFor(car), 1);
    }
    unlocked = ownedInStore(car) || ownedByCatalogue();
    if (showsPrice()) {
        showPrice();
    }
}

// Hides only the price display of an item without a button; `refresh` still updates its ownership.
bool ModShopItem::showsPrice() const {
    return labelSource() != LabelSource::FirstChildTextOfAButton ||
           entity().getComponent<engine::Button>() != nullptr;
}

void ModShopItem::showPrice() {
    engine::Image* image = priceImage.get();
    if (image) {
        image->entity().setActive(!unlocked || keepsPriceImageWhenOwned());
    }
    if (engine::Text* label = priceLabel.get()) {
        label->setText(unlocked ? std::string(kUnlockedLabel) : std::to_string(price()));
    }
}

void ModShopItem::OnClick() {
    if (unlocked) {
        apply();
        return;
    }
    Buy();
}

// Does not check whether the item is already owned, so callers must do that first or the car pays
// twice.
void ModShopItem::Buy() {
    const std::string key = ownershipKey();
    KV_ModHandler* handler = shop();
    if (key.empty() || !handler) {
        return;
    }
    // With a price of 400, 400 coins pass and 399 open the panel.
    if (profile().getInt(keys::kCurrency) < price()) {
        show(enoughMoneyPanel);
        return;
    }
    handler->BuyProperty(price(), key);
    show(upgradeOkPanel);
}

// The entity's name becomes part of the ownership keys, so renaming a car's entity cuts it off
// from what it owns.
std::string ModShopItem::carOnShow() const {
    const KV_MainMenuHandler* menu = KV_MainMenuHandler::Instance(engine());
    const auto* car = menu ? menu->currentCar.get() : nullptr;
    return car ? car->entity().name() : std::string();
}

std::string ModShopItem::ownershipKey() const {
    const std::string car = carOnShow();
    return car.empty() ? std::string() : keyFor(car);
}

bool ModShopItem::ownedInStore(std::string_view car) const {
    // Only the key's presence counts; a stored 0 still means owned.
    return profile().hasKey(keyFor(car));
}

Profile ModShopItem::profile() const {
    return profileOf(engine());
}

KV_ModHandler* ModShopItem::shop() const {
    // The handler is cached but checked for life on each call, so a destroyed one is searched for
    // again. While none exists, each call searches and logs anew.
    if (!shop_.alive()) {
        shop_ = engine().findObjectOfType<KV_ModHandler>(true);
        if (!shop_.alive()) {
            engine::Log::warning(entity().name() + ": the scene has no mod shop to change the car");
        }
    }
    return shop_.get();
}

void ModShopItem::show(const engine::Ref<engine::Entity>& panel) {
    // A panel is optional: an unset or destroyed one is skipped.
    if (engine::Entity* shown = panel.get()) {
        shown->setActive(true);
    }
}

}  // namespace game
