#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace racing {
class KV_CarCamera;
class KV_DynamicScoreDisplayer;
}  // namespace racing

namespace game {

class KV_GamePlayHandler;

/// Hands the run's notices to the racing template: the camera takes the spawned car (following
/// closer in the escape race) and notes the end, and near misses pop up as scores.
class RaceTemplateBridge : public engine::Behaviour {
public:
    static constexpr float kBombFollowDistance = 10.0f;

    engine::Ref<KV_GamePlayHandler> controller;
    engine::Ref<racing::KV_CarCamera> camera;
    engine::Ref<racing::KV_DynamicScoreDisplayer> scores;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int spawnedSubscription_ = 0;
    int nearMissSubscription_ = 0;
    int diedSubscription_ = 0;
};

}  // namespace game
