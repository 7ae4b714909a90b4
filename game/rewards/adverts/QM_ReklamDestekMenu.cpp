/*
 * Pays coins or tokens for a watched advert, and swaps the advert controls for a note when there
 * is no advertising service. Both buttons go through `showRewarded`, whose callback runs `CoinVer`
 * or `TokenVer` while the menu lives and otherwise pays straight into the profile.
 */
#include "game/rewards/adverts/QM_ReklamDestekMenu.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/rewards/adverts/RewardedRequest.hpp"
#include "platform/ads/AdService.hpp"

namespace game {
namespace {

// Adds to both balances; an amount of 0 leaves that balance as it was.
void pay(engine::Engine& engine, int coins, int tokens) {
    Profile profile = profileOf(engine);
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) + coins);
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) + tokens);
}

void show(const engine::Ref<engine::Entity>& panel) {
    if (engine::Entity* shown = panel.get()) {
        shown->setActive(true);
    }
}

}  // namespace

void QM_ReklamDestekMenu::onEnable() {
    const bool adverts = engine().findModule<platform::ads::AdService>() != nullptr;
    for (const auto& control : advertControls) {
        if (engine::Entity* shown = control.get()) {
            shown->setActive(adverts);
        }
    }
    if (engine::Entity* note = noAdvertsNote.get()) {
        note->setActive(!adverts);
    }
}

void QM_ReklamDestekMenu::CoinRewarded() {
    showRewarded(&QM_ReklamDestekMenu::CoinVer, kAdvertCoins, 0);
}

void QM_ReklamDestekMenu::TokenRewarded() {
    showRewarded(&QM_ReklamDestekMenu::TokenVer, 0, kAdvertTokens);
}

// `coins` and `tokens` must equal what `payAndConfirm` pays, as they are paid in its place once
// the menu is gone: 2000 and 0 go with `CoinVer`, 0 and 1 with `TokenVer`. The engine is captured
// separately because the menu's own `engine()` is out of reach by then.
void QM_ReklamDestekMenu::showRewarded(void (QM_ReklamDestekMenu::*payAndConfirm)(), int coins,
                                       int tokens) {
    auto* ads = engine().findModule<platform::ads::AdService>();
    if (!ads) {
        return;
    }
    // A watched advert pays even when the menu has gone meanwhile; only the panel is skipped.
    requestRewarded(*ads, AdNotReadyPanel,
                    [menu = engine::Ref<QM_ReklamDestekMenu>(this), &gameEngine = engine(),
                     payAndConfirm, coins, tokens] {
                        if (QM_ReklamDestekMenu* live = menu.get()) {
                            (live->*payAndConfirm)();
                        } else {
                            pay(gameEngine, coins, tokens);
                        }
                    });
}

void QM_ReklamDestekMenu::CoinVer() {
    show(CoinOkPanel);
    pay(engine(), kAdvertCoins, 0);
}

void QM_ReklamDestekMenu::TokenVer() {
    show(TokenOkPanel);
    pay(engine(), 0, kAdvertTokens);
}

}  // namespace game
