/*
 * Sells one camber setting: the same two values build the per-car ownership key and go to the menu
 * handler's SetCamber when applied.
 */
#include "game/garage/QM_Camber.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/Culture.hpp"
#include "game/profile/ProfileKeys.hpp"

namespace game {

std::string QM_Camber::keyFor(std::string_view car) const {
    return keys::ownedCamberKey(car, onCamber, arkaCamber, cultureDecimalSeparator());
}

bool QM_Camber::ownedInStore(std::string_view car) const {
    const char other = otherDecimalSeparator(cultureDecimalSeparator());
    // The second lookup runs only when the base class's check finds nothing.
    return ModShopItem::ownedInStore(car) ||
           profile().hasKey(keys::ownedCamberKey(car, onCamber, arkaCamber, other));
}

void QM_Camber::apply() {
    if (KV_MainMenuHandler* menu = KV_MainMenuHandler::Instance(engine())) {
        menu->SetCamber(onCamber, arkaCamber);
    }
}

}  // namespace game
