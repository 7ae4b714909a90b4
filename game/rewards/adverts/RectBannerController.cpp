/*
 * Shows the rectangle advert on enable and hides it on disable, if there is an advertising
 * service; a changed `margin` counts from the next enable.
 */
#include "game/rewards/adverts/RectBannerController.hpp"

#include "engine/core/Engine.hpp"
#include "platform/ads/AdService.hpp"

namespace game {

void RectBannerController::onEnable() {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showRectangle(platform::ads::AdPosition::TopRight, margin);
    }
}

void RectBannerController::onDisable() {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->hideRectangle();
    }
}

}  // namespace game
