/*
 * Ties one sticker to the shop: stickerIndex builds the per-car ownership key and is what apply
 * passes on.
 */
#include "game/garage/QM_Sticker.hpp"

#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"

namespace game {

std::string QM_Sticker::keyFor(std::string_view car) const {
    return keys::ownedStickerKey(car, stickerIndex);
}

void QM_Sticker::apply() {
    if (KV_ModHandler* handler = shop()) {
        handler->ChangeStickers(stickerIndex);
    }
}

}  // namespace game
