/*
 * Builds the sticker strip: a NONE item followed by one item per car sticker with a preview of its
 * texture, each having a price tag and a QM_Sticker wired to the purchase panels.
 */
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "game/garage/QM_Sticker.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"
#include "game/scenes/cars/CarTextures.hpp"

namespace game::modshop {

engine::Entity& buildStickerSection(Shop& shop) {
    auto& stickers = section(shop, "Stickers", "STICKERS", "sticker");
    const auto& prices = ModShopPrices::Instance().stickers;
    // One more than the stickers, since index 0 stands for no sticker. Textures are asked for from
    // 1 to kStickerCount, while prices are read from 0 and need kStickerCount + 1 entries.
    const int count = CarTextures::kStickerCount + 1;
    for (int i = 0; i < count; ++i) {
        auto& sticker =
            itemButton(shop, stickers, "Sticker" + std::to_string(i), rowPlace(i, count, 92, 130));
        priceTag(shop, sticker);
        if (i == 0) {
            caption(shop, sticker, "NONE", 20, 14);
        } else {
            engine::Image& preview =
                ui::panel(shop.engine, "Preview", sticker,
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80}, {0, 16}}, {1, 1, 1, 1});
            preview.setSprite(std::make_shared<engine::Sprite>(CarTextures::sticker(i)));
            // Lets a click on the picture reach the item's button beneath it.
            preview.setRaycastTarget(false);
        }
        auto& item = sticker.addComponent<QM_Sticker>();
        item.stickerIndex = i;
        item.stickerPrice = prices[static_cast<std::size_t>(i)];
        wire(shop, item);
    }
    return stickers;
}

}  // namespace game::modshop
