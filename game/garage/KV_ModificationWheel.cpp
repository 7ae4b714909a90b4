#include "game/garage/KV_ModificationWheel.hpp"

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

void KV_ModificationWheel::apply() {
    if (KV_ModHandler* handler = shop()) {
        handler->ChangeWheels(wheelIndex);
    }
}

}  // namespace game
