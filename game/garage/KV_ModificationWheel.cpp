/*
 * Ties a rim button to its entry in the `KV_Wheels` catalogue, which gives the price and may
 * unlock the rim for every car. Otherwise ownership is a profile key made from the car and
 * `wheelIndex`.
 */
#include "game/garage/KV_ModificationWheel.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game {

int KV_ModificationWheel::price() const {
    const auto* entry = racing::KV_Wheels::Instance().wheelAt(wheelIndex);
    return entry ? entry->price : 0;
}

std::string KV_ModificationWheel::keyFor(std::string_view car) const {
    return keys::ownedWheelKey(car, wheelIndex);
}

bool KV_ModificationWheel::ownedByCatalogue() const {
    const auto* entry = racing::KV_Wheels::Instance().wheelAt(wheelIndex);
    return entry && entry->unlocked;
}

void KV_ModificationWheel::LuckyWheelRandomHheel() {
    const std::string key = ownershipKey();
    if (key.empty()) {
        engine::Log::warning("No car on show to fit the won rim " + std::to_string(wheelIndex));
        return;
    }
    // `wheelIndex` may have changed since the last frame, so `unlocked` is brought up to date
    // before it decides whether the prize is new.
    refresh();
    // A prize is won, not sold: no coins change hands.
    if (!unlocked) {
        // The key's existence is what marks ownership; the 1 itself is not examined by
        // `ownedInStore`.
        profile().setInt(key, 1);
        show(upgradeOkPanel);
    }
    apply();
}

void KV_ModificationWheel::apply() {
    if (KV_ModHandler* handler = shop()) {
        handler->ChangeWheels(wheelIndex);
    }
}

}  // namespace game
