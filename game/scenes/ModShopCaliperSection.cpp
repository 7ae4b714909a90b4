/*
 * Builds the strip of brake calipers: one button per entry of the style table, each showing a
 * price tag, a colour swatch and the style's name, with a QM_Caliper that carries its index and
 * price and is wired to the shared purchase panels.
 */
#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "game/garage/QM_Caliper.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"
#include "game/scenes/cars/CaliperStyles.hpp"

namespace game::modshop {

engine::Entity& buildCaliperSection(Shop& shop) {
    auto& calipers = section(shop, "Calipers", "BRAKE CALIPERS", "wheel");
    const auto& prices = ModShopPrices::Instance().calipers;
    const int count = static_cast<int>(kCaliperStyles.size());
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto& style =
            itemButton(shop, calipers, "Caliper" + std::to_string(i), rowPlace(i, count, 150, 130));
        priceTag(shop, style);
        ui::panel(shop.engine, "Swatch", style, {{0.5f, 0.5f}, {0.5f, 0.5f}, {56, 40}, {0, 30}},
                  kCaliperStyles[index].color);
        caption(shop, style, std::string(kCaliperStyles[index].name), 20, -14);
        auto& item = style.addComponent<QM_Caliper>();
        item.caliperIndex = i;
        // Prices are matched to styles by position, so the price list needs an entry for each
        // style, in the same order.
        item.caliperPrice = prices[index];
        wire(shop, item);
    }
    return calipers;
}

}  // namespace game::modshop
