/*
 * Builds the paint strip, one swatch per palette colour, and the yes/no box that the swatches
 * share. The box is made before the swatches, because each KV_ModificationColor is given it as its
 * OnayPanel. The handler gets the same box through its QM_UpgradeOnay component, whose yes and no
 * the two buttons call.
 */
#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/garage/KV_ModificationColor.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "game/garage/QM_UpgradeOnay.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"
#include "game/scenes/cars/PaintPalette.hpp"

namespace game::modshop {
namespace {

/// Asks whether to buy the colour shown on the car; left of the car, above the strip.
engine::Entity& confirmation(Shop& shop) {
    // Parented to the shop's panel rather than the paint strip, so hiding the strip does not hide
    // the box with it. Centred at 330 and 160 high, it starts at 250, 20 above the strip's top
    // edge at 230.
    engine::Image& box =
        ui::panel(shop.engine, "PaintConfirm", shop.panel,
                  {{0.0f, 0.0f}, {0.0f, 0.0f}, {360, 160}, {200, 330}}, menu::kPanel);
    auto& onay = box.entity().addComponent<QM_UpgradeOnay>();
    shop.handler.paintConfirmation = &onay;
    ui::label(shop.engine, "Message", box.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 60}, {0, -45}}), "BUY THIS PAINT?", 30);
    ui::button(shop.engine, "Yes", box.entity(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {150, 56}, {-90, 45}},
               "YES", ui::whileAlive(onay, [](QM_UpgradeOnay& o) { o.yes(); }));
    ui::button(shop.engine, "No", box.entity(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {150, 56}, {90, 45}},
               "NO", ui::whileAlive(onay, [](QM_UpgradeOnay& o) { o.no(); }));
    box.entity().setActive(false);
    return box.entity();
}

}  // namespace

engine::Entity& buildPaintSection(Shop& shop) {
    auto& paint = section(shop, "Paint", "PAINT", "color");
    engine::Entity& confirm = confirmation(shop);
    const auto& prices = ModShopPrices::Instance().paint;
    const int count = static_cast<int>(kPaintPalette.size());
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto& swatch = itemButton(shop, paint, "Paint" + std::to_string(i),
                                  rowPlace(i, count, 84, 130), kPaintPalette[index]);
        priceTag(shop, swatch);
        auto& item = swatch.addComponent<KV_ModificationColor>();
        item._pickedColor = i;
        // The palette position identifies the colour and also picks its price, so palette and
        // price list must keep the same order, and the list must be at least as long.
        item.colorPrice = prices[index];
        item.OnayPanel = &confirm;
        wire(shop, item);
    }
    return paint;
}

}  // namespace game::modshop
