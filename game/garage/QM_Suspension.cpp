/*
 * Offers one suspension setting: onSusp and arkaSusp together form the per-car ownership key and
 * are the pair apply hands to SetSusp.
 */
#include "game/garage/QM_Suspension.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/Culture.hpp"
#include "game/profile/ProfileKeys.hpp"

namespace game {

std::string QM_Suspension::keyFor(std::string_view car) const {
    return keys::ownedSuspKey(car, onSusp, arkaSusp, cultureDecimalSeparator());
}

bool QM_Suspension::ownedInStore(std::string_view car) const {
    // A key holds formatted numbers, so the alternative is the same pair written with the other
    // decimal separator.
    const char other = otherDecimalSeparator(cultureDecimalSeparator());
    return ModShopItem::ownedInStore(car) ||
           profile().hasKey(keys::ownedSuspKey(car, onSusp, arkaSusp, other));
}

void QM_Suspension::apply() {
    if (KV_MainMenuHandler* menu = KV_MainMenuHandler::Instance(engine())) {
        menu->SetSusp(onSusp, arkaSusp);
    }
}

}  // namespace game
