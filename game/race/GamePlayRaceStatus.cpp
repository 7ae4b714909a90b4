/*
 * Answers the template's questions from the referenced race controller; without one, the race
 * reads as not started and one-way.
 */
#include "game/race/GamePlayRaceStatus.hpp"

#include "game/race/KV_GamePlayHandler.hpp"

namespace game {

bool GamePlayRaceStatus::gameStarted() const {
    const KV_GamePlayHandler* race = controller.get();
    return race && race->gameStarted;
}

racing::TrafficMode GamePlayRaceStatus::trafficMode() const {
    const KV_GamePlayHandler* race = controller.get();
    // The cast carries the number over unchanged, so both enums must number their modes alike.
    return static_cast<racing::TrafficMode>(race ? race->mode : Mode::OneWay);
}

bool GamePlayRaceStatus::isOneWay() const {
    const KV_GamePlayHandler* race = controller.get();
    return !race || race->isOneWay;
}

}  // namespace game
