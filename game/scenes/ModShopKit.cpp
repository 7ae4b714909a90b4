/*
 * Makes the parts the section builders assemble: the strip, evenly spaced places in it, item
 * buttons, price tags, captions and bar pairs. For a row of items, a builder opens a strip with
 * section, then takes each place from rowPlace, makes the button with itemButton, adds tag and
 * captions, attaches a ModShopItem component and passes it to wire. The order matters at the end,
 * because wire looks up the Button that itemButton added.
 */
#include "game/scenes/ModShopKit.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/CameraPoseOnShow.hpp"
#include "game/garage/ModShopItem.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game::modshop {

engine::Entity& section(Shop& shop, const std::string& name, const std::string& title,
                        const std::string& pose) {
    // The place is given by its centre, hence the half sizes: 220 + 520 = 740 across and 20 + 105
    // = 125 up, so the strip spans 220 to 1260 and 20 to 230.
    engine::Image& strip =
        ui::panel(shop.engine, name, shop.panel,
                  {{0.0f, 0.0f},
                   {0.0f, 0.0f},
                   {kStripWidth, kStripHeight},
                   {kStripLeft + kStripWidth * 0.5f, 20.0f + kStripHeight * 0.5f}},
                  menu::kPanel);
    ui::label(shop.engine, "Title", strip.entity(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 34}, {0, -20}},
              title, 24);
    strip.entity().addComponent<CameraPoseOnShow>().pose = pose;
    strip.entity().setActive(false);
    return strip.entity();
}

ui::Place rowPlace(int index, int count, float width, float height, float y) {
    // The space left over is split into count + 1 equal gaps, so the outer margins match those
    // between items. Four items of 150 leave 1040 - 600 = 440, a gap of 88, and centres at -357,
    // -119, 119 and 357. Once count * width exceeds 1040 the gap turns negative and neighbours
    // overlap.
    const float gap =
        (kStripWidth - static_cast<float>(count) * width) / static_cast<float>(count + 1);
    const float x =
        -kStripWidth * 0.5f + gap + width * 0.5f + static_cast<float>(index) * (width + gap);
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {width, height}, {x, y}};
}

engine::Entity& itemButton(Shop& shop, engine::Entity& parent, const std::string& name,
                           const ui::Place& place, const engine::Color& face) {
    engine::Image& image = ui::panel(shop.engine, name, parent, place, face);
    image.entity().addComponent<engine::Button>();
    return image.entity();
}

engine::Text& priceTag(Shop& shop, engine::Entity& item) {
    engine::Image& tag = ui::panel(shop.engine, "PriceTag", item,
                                   {{0.0f, 0.0f}, {1.0f, 0.0f}, {0, 28}, {0, 14}}, kPriceTag);
    // Small enough that "UNLOCKED" fits the narrowest item, a paint swatch.
    return ui::label(shop.engine, "Price", tag.entity(), ui::kFill, "", 14);
}

engine::Text& caption(Shop& shop, engine::Entity& item, const std::string& text, int fontSize,
                      float y, int lines) {
    constexpr float kLineHeight = 30.0f;
    const float height = kLineHeight * static_cast<float>(lines);
    engine::Text& shown = ui::label(
        shop.engine, "Caption", item,
        {{0.0f, 0.5f}, {1.0f, 0.5f}, {-2.0f * ui::kCaptionInset, height}, {0, y}}, text, fontSize);
    shown.setBestFit(kItemCaptionMinFont);
    return shown;
}

void wire(Shop& shop, ModShopItem& item) {
    item.upgradeOkPanel = &shop.purchasedPanel;
    item.enoughMoneyPanel = &shop.noCoinsPanel;
    // An item whose entity has no Button still gets its panels, but no click listener.
    if (auto* button = item.entity().getComponent<engine::Button>()) {
        button->addListener(ui::whileAlive(item, [](ModShopItem& i) { i.OnClick(); }));
    }
}

StatBars statBars(Shop& shop, engine::Entity& parent, const std::string& name,
                  const ui::Place& place) {
    StatBars bars;
    // The level-5 bar is made first so that the current one, a later sibling at the same place, is
    // drawn over it.
    bars.maximum = &menu::slider(shop.engine, name + "Max", parent, place);
    bars.maximum->fillRect()->entity().getComponent<engine::Image>()->setColor(kDim);
    bars.current = &menu::slider(shop.engine, name, parent, place);
    // The current bar's own track would hide the level-5 bar behind it.
    bars.current->entity().getComponent<engine::Image>()->setColor({0.0f, 0.0f, 0.0f, 0.0f});
    return bars;
}

}  // namespace game::modshop
