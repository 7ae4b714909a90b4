#pragma once

#include <functional>

#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
}
namespace platform::ads {
class AdService;
}

namespace game {

/// Asks `ads` for a rewarded advert that calls `onReward` once watched. When none is loaded yet
/// the service starts loading one and shows nothing, so `notReady` is shown instead: without it
/// the player would see a button that does nothing.
void requestRewarded(platform::ads::AdService& ads, const engine::Ref<engine::Entity>& notReady,
                     std::function<void()> onReward);

}  // namespace game
