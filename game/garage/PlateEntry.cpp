/*
 * Lets the player edit the plate of the car on show. On enabling, the section fills both the text
 * field and the shown plate from the profile; submitting the field runs apply, which copies the
 * typed text to the shown plate and hands that to the shop.
 */
#include "game/garage/PlateEntry.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {

// ASCII only: an accented letter such as U+00E9 is refused.
bool PlateEntry::isPlateCharacter(char32_t c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    return letter || digit || c == ' ' || c == '-';
}

void PlateEntry::awake() {
    if (engine::InputField* typed = field.get()) {
        typed->setCharacterLimit(kMaxLength);
        typed->setCharacterFilter(isPlateCharacter);
        typed->addSubmitListener(*this, [this](const std::string&) { apply(); });
    }
}

void PlateEntry::onEnable() {
    const KV_MainMenuHandler* menu = KV_MainMenuHandler::Instance(engine());
    const auto* car = menu ? menu->currentCar.get() : nullptr;
    if (!car) {
        return;
    }
    const std::string stored = profileOf(engine()).getString(keys::plateKey(car->entity().name()));
    if (engine::InputField* typed = field.get()) {
        typed->setText(stored);
    }
    if (engine::Text* shown = plateText.get()) {
        shown->setText(stored);
    }
}

void PlateEntry::apply() {
    engine::InputField* typed = field.get();
    engine::Text* shown = plateText.get();
    auto* shop = engine().findObjectOfType<KV_ModHandler>(true);
    if (!typed || !shown || !shop) {
        return;
    }
    // Must come before ChangePlate, which is given the text object and would otherwise get the old
    // plate.
    shown->setText(typed->text());
    shop->ChangePlate(*shown);
}

}  // namespace game
