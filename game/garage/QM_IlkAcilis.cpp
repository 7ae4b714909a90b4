/*
 * Seeds the profile once: the kIlkAcilis flag is tested first and set only after the balances are
 * written.
 */
#include "game/garage/QM_IlkAcilis.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "template/assets/KV_PlayerCars.hpp"

namespace game {

void QM_IlkAcilis::IlkAcilis() {
    Profile profile = profileOf(engine());
    if (profile.getInt(keys::kIlkAcilis) != 0) {
        return;
    }
    if (auto* shop = engine().findObjectOfType<KV_ModHandler>(true)) {
        shop->UpgradeNOS();
    } else {
        // The seeding goes on and the flag is still set, so the nitrous is not tried again next
        // launch.
        engine::Log::warning(
            "First launch: no mod shop in the scene; the car on show gets no "
            "nitrous");
    }
    // Overwrites the balances rather than adding to them.
    profile.setInt(keys::kCurrency, kStartingCoins);
    profile.setInt(keys::kToken, kStartingTokens);
    profile.setInt(keys::kIlkAcilis, 1);
    for (const auto& car : racing::KV_PlayerCars::Instance().cars) {
        profile.setString(keys::plateKey(keys::carKeyPrefix(car.playerCar)), kPlateText);
    }
}

}  // namespace game
