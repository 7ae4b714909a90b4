/*
 * Builds the mod shop's upgrade section, a row of cards that each carry a title, a state text and
 * a buy button. Speed, handling and brakes also get a row of pips and a pair of statistic bars.
 * buildUpgradeSection stores the two pip sprites in the shop's handler first and then makes the
 * cards, whose texts, pips and bars are written into the handler's own fields. The texts are
 * created empty here. A click on a buy button goes to the KV_ModificationUpgrade component on that
 * button, which holds the card's upgrade and price.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/image/Texture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/garage/KV_ModificationUpgrade.hpp"
#include "game/garage/ModShopPrices.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"

namespace game::modshop {
namespace {

using Upgrade = KV_ModificationUpgrade::UpgradeClass;

/// A pip: a small square sprite of one colour.
std::shared_ptr<const engine::Sprite> pipSprite(const std::string& name,
                                                const engine::Color& color) {
    // Four bytes a pixel in the order r, g, b, a, so the buffer holds 8 * 8 * 4 = 256 bytes.
    constexpr int kSize = 8;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kSize * kSize; ++i) {
        for (float channel : {color.r, color.g, color.b, color.a}) {
            // Channels must lie in 0 to 1, as a float outside the byte's range has no defined
            // conversion. The cast cuts the fraction: 0.35 becomes 89.25 and then 89.
            pixels.push_back(static_cast<std::uint8_t>(channel * 255.0f));
        }
    }
    return std::make_shared<engine::Sprite>(
        std::make_shared<engine::Texture>(name, kSize, kSize, std::move(pixels)));
}

// What sets one card apart: name goes to the entity, title is the caption shown on the card.
struct Card {
    const char* name;
    const char* title;
    Upgrade upgrade;
    int price;
};

/// The card's level or state text, "LVL n" or "ON"/"OFF".
engine::Ref<engine::Text>& stateText(KV_ModHandler& handler, Upgrade upgrade) {
    // The result is the handler's field itself, not a copy, so upgradeCard can assign the new
    // label through it.
    switch (upgrade) {
        case Upgrade::Speed:
            return handler.speedUpgradeLevel;
        case Upgrade::Handling:
            return handler.handlingUpgradeLevel;
        case Upgrade::Brake:
            return handler.brakeUpgradeLevel;
        case Upgrade::Siren:
            return handler.sirenUpgradeLevel;
        case Upgrade::NOS:
            return handler.nosUpgradeLevel;
        case Upgrade::Turbo:
            return handler.turboUpgradeLevel;
    }
    // Reached only by a value that matches no case; the function has to return some field.
    return handler.speedUpgradeLevel;
}

/// Five pips and the statistic bars of a level upgrade.
void levelDisplay(Shop& shop, engine::Entity& card, Upgrade upgrade) {
    KV_ModHandler& handler = shop.handler;
    // Whatever is neither speed nor handling lands on the brake fields, here and for the bars
    // below, so only the three level upgrades may be passed in.
    auto& pips = upgrade == Upgrade::Speed      ? handler.speedLevelImage
                 : upgrade == Upgrade::Handling ? handler.handlingLevelImage
                                                : handler.brakeLevelImage;
    for (std::size_t i = 0; i < pips.size(); ++i) {
        // Steps of 24 around the card's middle: -48, -24, 0, 24, 48 for five pips.
        const float x = -48.0f + 24.0f * static_cast<float>(i);
        engine::Image& pip =
            ui::panel(shop.engine, "Pip" + std::to_string(i), card,
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {18, 10}, {x, 4}}, {1, 1, 1, 1});
        // Each pip starts unlit, using the sprite that buildUpgradeSection has already put in the
        // handler.
        pip.setSprite(handler.deActiveLevelImage);
        pips[i] = &pip;
    }
    const StatBars bars =
        statBars(shop, card, "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {130, 8}, {0, -14}});
    if (upgrade == Upgrade::Speed) {
        handler.speedBarUpgrade = bars.current;
        handler.maxSpeedBarUpgrade = bars.maximum;
    } else if (upgrade == Upgrade::Handling) {
        handler.handlingBarUpgrade = bars.current;
        handler.maxHandlingBarUpgrade = bars.maximum;
    } else {
        handler.brakeBarUpgrade = bars.current;
        handler.maxBrakeBarUpgrade = bars.maximum;
    }
}

// Makes card number index of count, counted from 0, and hooks its parts up to the handler and to
// its purchase component.
void upgradeCard(Shop& shop, engine::Entity& upgrades, const Card& card, int index, int count) {
    engine::Image& face = ui::panel(shop.engine, card.name, upgrades,
                                    rowPlace(index, count, 160, 150, -14), kItemFace);
    engine::Entity& shown = face.entity();
    caption(shop, shown, card.title, 22, 52);
    stateText(shop.handler, card.upgrade) = &ui::label(
        shop.engine, "State", shown, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0, 30}, {0, 26}}, "", 18);
    // The other upgrades have only a state text, and levelDisplay has no fields for them.
    const bool levels = card.upgrade == Upgrade::Speed || card.upgrade == Upgrade::Handling ||
                        card.upgrade == Upgrade::Brake;
    if (levels) {
        levelDisplay(shop, shown, card.upgrade);
    }
    engine::Image& buyFace = ui::panel(
        shop.engine, "Buy", shown, {{0.5f, 0.0f}, {0.5f, 0.0f}, {140, 40}, {0, 28}}, menu::kAccent);
    auto& buy = buyFace.entity().addComponent<engine::Button>();
    // The purchase component sits on the button's own entity, next to the Button whose click it
    // answers.
    auto& item = buyFace.entity().addComponent<KV_ModificationUpgrade>();
    item.upgradeClass = card.upgrade;
    item.upgradePrice = card.price;
    item.priceLabel = &ui::label(shop.engine, "Price", buyFace.entity(), ui::kFill, "", 20);
    buy.addListener(ui::whileAlive(item, [](KV_ModificationUpgrade& u) { u.OnClick(); }));
}

}  // namespace

engine::Entity& buildUpgradeSection(Shop& shop) {
    auto& upgrades = section(shop, "Upgrades", "UPGRADES", "upgrade");
    // Both sprites must be set before the cards are made, because levelDisplay reads the unlit one
    // while building the pips.
    shop.handler.activeLevelImage = pipSprite("Pip Lit", menu::kAccent);
    shop.handler.deActiveLevelImage = pipSprite("Pip Unlit", {0.35f, 0.37f, 0.45f, 1.0f});
    const ModShopPrices::Upgrades& prices = ModShopPrices::Instance().upgrades;
    // The order here is the order in the row. Prices are copied into the cards, so a later change
    // to the price table does not reach a section already built.
    const std::array<Card, 6> cards{{
        {"Speed", "SPEED", Upgrade::Speed, prices.speed},
        {"Handling", "HANDLING", Upgrade::Handling, prices.handling},
        {"Brake", "BRAKES", Upgrade::Brake, prices.brake},
        {"Siren", "SIREN", Upgrade::Siren, prices.siren},
        {"Nitrous", "NITROUS", Upgrade::NOS, prices.nos},
        {"Turbo", "TURBO", Upgrade::Turbo, prices.turbo},
    }};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        upgradeCard(shop, upgrades, cards[i], static_cast<int>(i), static_cast<int>(cards.size()));
    }
    return upgrades;
}

}  // namespace game::modshop
