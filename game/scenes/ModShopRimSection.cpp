#include "engine/core/Engine.hpp"
#include "game/garage/KV_ModificationWheel.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game::modshop {

engine::Entity& buildRimSection(Shop& shop) {
    auto& rims = section(shop, "Rims", "RIMS", "wheel");
    const int count = static_cast<int>(racing::KV_Wheels::Instance().wheels.size());
    for (int i = 0; i < count; ++i) {
        auto& rim = itemButton(shop, rims, "Rim" + std::to_string(i), rowPlace(i, count, 84, 130));
        priceTag(shop, rim);
        // A rim is narrow: its name breaks before the number rather than shrink (German
        // FELGE 10 drew at 12 px on one line).
        caption(shop, rim, i == 0 ? "STOCK" : "RIM " + std::to_string(i), 16, 14, 2);
        auto& item = rim.addComponent<KV_ModificationWheel>();
        item.wheelIndex = i;
        wire(shop, item);
    }
    return rims;
}

}  // namespace game::modshop
