/*
 * Passes a rewarded request on to the advertising service and shows the fallback panel, if there
 * is one, when no advert was ready.
 */
#include "game/rewards/adverts/RewardedRequest.hpp"

#include <utility>

#include "engine/core/Entity.hpp"
#include "platform/ads/AdService.hpp"

namespace game {

void requestRewarded(platform::ads::AdService& ads, const engine::Ref<engine::Entity>& notReady,
                     std::function<void()> onReward) {
    // Read before `showRewarded`, because that call may itself change whether an advert is ready.
    const bool ready = ads.rewardedReady();
    ads.showRewarded(std::move(onReward));
    if (engine::Entity* message = notReady.get(); message && !ready) {
        message->setActive(true);
    }
}

}  // namespace game
