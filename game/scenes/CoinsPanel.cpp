/*
 * Builds the panel where watching an advert earns coins or a token. Both WATCH AD buttons call one
 * QM_ReklamDestekMenu on the panel, which is also given the offers, the note for when there are no
 * adverts and the popups for each outcome. The builder only connects these parts; it pays out
 * nothing itself.
 */
#include "game/scenes/CoinsPanel.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/rewards/adverts/QM_ReklamDestekMenu.hpp"
#include "game/rewards/adverts/RectBannerController.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {
namespace {

using ui::Place;

/// One offer: what it pays, in large type, over its WATCH AD button.
engine::Entity& offerCard(engine::Engine& engine, engine::Entity& box, const std::string& name,
                          float x, const std::string& reward, std::function<void()> watch) {
    // Centred on x: the two cards at -150 and 150 are 260 wide, which leaves 40 units between
    // them.
    engine::Image& card = ui::panel(
        engine, name, box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {260, 220}, {x, -10}}, menu::kCard);
    ui::label(engine, "Reward", card.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 90}, {0, -60}}), reward, 36);
    ui::button(engine, "Watch", card.entity(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 64}, {0, 55}},
               "WATCH AD", std::move(watch));
    return card.entity();
}

}  // namespace

engine::Entity& buildCoinsPanel(engine::Engine& engine, engine::Entity& canvas,
                                KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "GetCoins", "GET COINS");
    menu.getCoinsMenu = &panel;
    // The box keeps left of the medium rectangle that the panel shows at the top right.
    auto& box = *panel.findChild("Box");
    // The pointer isn't checked, so this relies on titledPanel making a child called "Box".
    box.getComponent<engine::RectTransform>()->setAnchoredPosition({-130, 10});

    auto& rewards = panel.addComponent<QM_ReklamDestekMenu>();
    auto& coins =
        offerCard(engine, box, "Coins", -150, "2000 COINS",
                  ui::whileAlive(rewards, [](QM_ReklamDestekMenu& r) { r.CoinRewarded(); }));
    auto& token =
        offerCard(engine, box, "Token", 150, "1 TOKEN",
                  ui::whileAlive(rewards, [](QM_ReklamDestekMenu& r) { r.TokenRewarded(); }));
    ui::label(engine, "Hint", box, ui::inset({{0.0f, 0.0f}, {1.0f, 0.0f}, {0, 40}, {0, 40}}),
              "WATCH AN ADVERT TO THE END TO EARN ITS REWARD", 20);
    // Lies in the middle of the box, over the same area as the offers. The offers and the hint are
    // handed over as one group and the note separately, so that one can stand in for the other.
    auto& note =
        ui::label(engine, "NoAdverts", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 60}, {0, 0}},
                  "NO ADVERTS AVAILABLE", 30);
    rewards.advertControls = {&coins, &token, box.findChild("Hint")};
    rewards.noAdvertsNote = &note.entity();
    // The popups are built on the canvas, not inside this panel, so they aren't tied to the panel
    // being active.
    rewards.CoinOkPanel = &menu::popup(engine, canvas, "CoinOk", "YOU GOT 2000 COINS");
    rewards.TokenOkPanel = &menu::popup(engine, canvas, "TokenOk", "YOU GOT 1 TOKEN");
    rewards.AdNotReadyPanel =
        &menu::popup(engine, canvas, "AdNotReady", "NO ADVERT READY YET, TRY AGAIN SOON");
    // Below the top bar, so the advert leaves the experience bar in sight.
    panel.addComponent<RectBannerController>().margin = {0.0f, menu::kTopBarHeight};
    return panel;
}

}  // namespace game
