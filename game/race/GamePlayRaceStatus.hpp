#pragma once

#include "engine/core/Ref.hpp"
#include "template/race/RaceStatus.hpp"

namespace game {

class KV_GamePlayHandler;

/// Tells the racing template (traffic, road) how the race controller's race stands.
class GamePlayRaceStatus : public racing::RaceStatus {
public:
    engine::Ref<KV_GamePlayHandler> controller;

    [[nodiscard]] bool gameStarted() const override;
    [[nodiscard]] racing::TrafficMode trafficMode() const override;
    [[nodiscard]] bool isOneWay() const override;
};

}  // namespace game
