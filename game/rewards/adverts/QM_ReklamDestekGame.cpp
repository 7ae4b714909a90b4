/*
 * Pays coins for a watched advert, pays a race's winnings a second time and keeps a countdown
 * shared by every instance. Both advert methods look up the service, hand `requestRewarded` a
 * callback and return; money moves only when that callback runs. The coin callback holds just the
 * engine, the doubling one a reference to the panel, because the winnings are read from the scene.
 */
#include "game/rewards/adverts/QM_ReklamDestekGame.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/rewards/adverts/RewardedRequest.hpp"
#include "platform/ads/AdService.hpp"

namespace game {

// A panel enabled again after doubling must not bring the button back, so `x2bttn` stays hidden
// once `doubled_` is set, even when the list holds it.
void QM_ReklamDestekGame::onEnable() {
    const bool adverts = engine().findModule<platform::ads::AdService>() != nullptr;
    for (const auto& control : advertControls) {
        if (engine::Entity* shown = control.get()) {
            shown->setActive(adverts && !(doubled_ && shown == x2bttn.get()));
        }
    }
}

void QM_ReklamDestekGame::update() {
    // The results stop game time, so the countdown runs on the real frame time.
    reklamSure -= static_cast<float>(engine().clock().unscaledDeltaTime());
}

void QM_ReklamDestekGame::Get500Coins() {
    auto* ads = engine().findModule<platform::ads::AdService>();
    if (!ads) {
        return;
    }
    // The profile outlives the panel: a watched advert pays even if the scene has gone.
    requestRewarded(*ads, AdNotReadyPanel, [&gameEngine = engine()] {
        // Opened when the reward arrives, so the 500 coins go on top of the balance of that
        // moment.
        Profile profile = profileOf(gameEngine);
        profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) + kAdvertCoins);
    });
}

void QM_ReklamDestekGame::WatchForDoubleWinnings() {
    auto* ads = engine().findModule<platform::ads::AdService>();
    if (!ads || doubled_) {
        return;
    }
    // With the panel gone there is no run left to read, so a late reward then pays nothing.
    requestRewarded(*ads, AdNotReadyPanel, [panel = engine::Ref<QM_ReklamDestekGame>(this)] {
        if (QM_ReklamDestekGame* live = panel.get()) {
            live->x2Ver();
        }
    });
}

void QM_ReklamDestekGame::x2Ver() {
    // Two rewards arriving for one panel must not pay three times.
    if (doubled_) {
        engine::Log::warning("The winnings of this race were doubled already");
        return;
    }
    doubled_ = true;
    if (engine::Entity* ok = OkPanel.get()) {
        ok->setActive(true);
    }
    if (engine::Entity* button = x2bttn.get()) {
        button->setActive(false);
    }
    // `player` first names the controller's object and is swapped here for that controller's car.
    // An object without a KV_GamePlayHandler is kept and searched for the run itself.
    if (engine::Entity* holder = player.get()) {
        if (const auto* controller = holder->getComponent<KV_GamePlayHandler>()) {
            player = controller->player;
        }
    }
    const engine::Entity* car = player.get();
    const auto* run = car ? car->getComponent<KV_PlayerHandler>() : nullptr;
    if (!run) {
        engine::Log::warning("No player run to double the winnings of");
        return;
    }
    Profile profile = profileOf(engine());
    profile.setInt(keys::kCurrency, profile.getInt(keys::kCurrency) + run->money);
    profile.setInt(keys::kToken, profile.getInt(keys::kToken) + run->tokenForGame);
}

void QM_ReklamDestekGame::FinalInterstitial() {
    // Strictly below zero: a call while time is left, or at exactly 0, changes nothing.
    if (reklamSure < 0.0f) {
        reklamSure = kFinalInterstitialSeconds;
    }
}

}  // namespace game
