/*
 * Connects one caliper style to the shop: caliperIndex selects both the per-car ownership key and
 * the style fitted.
 */
#include "game/garage/QM_Caliper.hpp"

#include "game/garage/KV_ModHandler.hpp"
#include "game/profile/ProfileKeys.hpp"

namespace game {

std::string QM_Caliper::keyFor(std::string_view car) const {
    return keys::ownedCaliperKey(car, caliperIndex);
}

void QM_Caliper::apply() {
    if (KV_ModHandler* handler = shop()) {
        handler->ChangeCalipers(caliperIndex);
    }
}

}  // namespace game
