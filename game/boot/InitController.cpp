/*
 * Looks the advert module up on each enable and skips the request when there is none.
 */
#include "game/boot/InitController.hpp"

#include "engine/core/Engine.hpp"
#include "platform/ads/AdService.hpp"

namespace game {

void InitController::onEnable() {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showInterstitial();
    }
}

}  // namespace game
