#include "game/race/RaceDashboardDisplay.hpp"

#include "game/race/KV_PlayerHandler.hpp"

namespace game {

void RaceDashboardDisplay::onEnable() {
    spawnedSubscription_ = KV_PlayerHandler::OnPlayerSpawned.subscribe(
        *this, [this](KV_PlayerHandler& car) { handler = &car; });
}

void RaceDashboardDisplay::onDisable() {
    KV_PlayerHandler::OnPlayerSpawned.unsubscribe(spawnedSubscription_);
}

}  // namespace game
