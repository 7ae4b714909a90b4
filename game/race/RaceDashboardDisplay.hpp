#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class KV_PlayerHandler;

/// The race HUD on the gameplay panel. It tracks the run of the car that last announced its
/// spawn; the run switches itself off in scenes without it.
class RaceDashboardDisplay : public engine::Behaviour {
public:
    engine::Ref<KV_PlayerHandler> handler;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int spawnedSubscription_ = 0;
};

}  // namespace game
