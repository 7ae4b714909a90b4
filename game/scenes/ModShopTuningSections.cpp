/*
 * Builds the suspension and camber strips, which offer fixed front and rear pairs from the price
 * list. Both loops take a button from settingButton, which shows the setting's name, its two
 * values and a price tag, then attach the matching item component, fill in front, rear and price,
 * and wire it. They differ in the unit shown and in that the suspension item is also handed its
 * price label and tag image.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "game/garage/QM_Camber.hpp"
#include "game/garage/QM_Suspension.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"

namespace game::modshop {
namespace {

/// "-2.5°" or "0.15 M": a setting's value as the button shows it.
std::string shown(float value, const char* unit) {
    char text[32];
    // %g drops trailing zeros and keeps at most six significant digits, so 0.15f, which is not
    // exactly 0.15, still reads "0.15", and -2 reads "-2". snprintf cuts the result at 31
    // characters rather than overrun the buffer.
    std::snprintf(text, sizeof text, "%g%s", static_cast<double>(value), unit);
    return text;
}

/// A setting's button: its name, "front / rear", and the price tag.
engine::Entity& settingButton(Shop& shop, engine::Entity& parent, const std::string& name,
                              const ModShopPrices::Setting& setting, int index, int count,
                              const char* unit) {
    // At 150 wide, up to six settings fit the 1040 strip; a seventh makes rowPlace's gap negative.
    auto& button = itemButton(shop, parent, name, rowPlace(index, count, 150, 130));
    priceTag(shop, button);
    // Both lines are 30 high, so at 36 and 4 they span 21 to 51 and -11 to 19 and stay apart.
    caption(shop, button, setting.name, 22, 36);
    caption(shop, button, shown(setting.front, unit) + " / " + shown(setting.rear, unit), 16, 4);
    return button;
}

}  // namespace

engine::Entity& buildSuspensionSection(Shop& shop) {
    auto& suspension = section(shop, "Suspension", "SUSPENSION HEIGHT  FRONT / REAR", "suspansion");
    const auto& settings = ModShopPrices::Instance().suspension;
    const int count = static_cast<int>(settings.size());
    for (int i = 0; i < count; ++i) {
        const auto& setting = settings[static_cast<std::size_t>(i)];
        auto& button = settingButton(shop, suspension, "Suspension" + std::to_string(i), setting, i,
                                     count, " M");
        auto& item = button.addComponent<QM_Suspension>();
        item.onSusp = setting.front;
        item.arkaSusp = setting.rear;
        item.suspPrice = setting.price;
        // The paths repeat the entity names given in priceTag and the results are used unchecked,
        // so a rename there must be matched here.
        item.priceLabel = button.findChild("PriceTag/Price")->getComponent<engine::Text>();
        item.priceImage = button.findChild("PriceTag")->getComponent<engine::Image>();
        wire(shop, item);
    }
    return suspension;
}

engine::Entity& buildCamberSection(Shop& shop) {
    auto& camber = section(shop, "Camber", "CAMBER  FRONT / REAR", "camber");
    const auto& settings = ModShopPrices::Instance().camber;
    const int count = static_cast<int>(settings.size());
    for (int i = 0; i < count; ++i) {
        const auto& setting = settings[static_cast<std::size_t>(i)];
        // The degree sign follows the number directly, unlike the suspension's " M", which brings
        // its own space.
        auto& button =
            settingButton(shop, camber, "Camber" + std::to_string(i), setting, i, count, "\u00b0");
        auto& item = button.addComponent<QM_Camber>();
        item.onCamber = setting.front;
        item.arkaCamber = setting.rear;
        item.camberPrice = setting.price;
        wire(shop, item);
    }
    return camber;
}

}  // namespace game::modshop
