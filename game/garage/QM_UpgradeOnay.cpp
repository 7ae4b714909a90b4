/*
 * Passes the player's answer to the pending swatch, which does the buying or declining; without a
 * swatch, either answer does nothing.
 */
#include "game/garage/QM_UpgradeOnay.hpp"

#include "game/garage/KV_ModificationColor.hpp"

namespace game {

void QM_UpgradeOnay::yes() {
    if (KV_ModificationColor* pending = onaylanacakUpgrade.get()) {
        pending->confirmPurchase();
    }
}

void QM_UpgradeOnay::no() {
    if (KV_ModificationColor* pending = onaylanacakUpgrade.get()) {
        pending->declinePreview();
    }
}

}  // namespace game
