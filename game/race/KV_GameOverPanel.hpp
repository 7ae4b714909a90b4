#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
class Text;
}  // namespace engine

namespace game {

class KV_PlayerHandler;

/// The results panel on the game-over panel: one real second after a run ends it shows the run's
/// figures and the money each measure earned, refreshes the experience display on its own
/// object and sets the template's slide-in and count-up animations going.
class KV_GameOverPanel : public engine::Behaviour {
public:
    /// Real seconds from the end of the run to the results, the same wait as the race
    /// controller's, so both land on the frame that stops time.
    static constexpr double kResultsDelay = 1.0;

    engine::Ref<engine::Entity> content;
    engine::Ref<engine::Text> totalScore;
    engine::Ref<engine::Text> totalMoney;
    engine::Ref<engine::Text> totalToken;
    engine::Ref<engine::Text> totalDistance;
    engine::Ref<engine::Text> totalNearMiss;
    engine::Ref<engine::Text> totalOverspeed;
    engine::Ref<engine::Text> totalOppositeDirection;
    engine::Ref<engine::Text> totalDistanceMoney;
    engine::Ref<engine::Text> totalNearMissMoney;
    engine::Ref<engine::Text> totalOverspeedMoney;
    engine::Ref<engine::Text> totalOppositeDirectionMoney;
    /// The won mission's bonus, its own row so the coin rows add up to the total.
    engine::Ref<engine::Text> totalMissionBonusMoney;
    /// The bonus row, shown only after a race that offered a bonus; without it the rows below
    /// move up into its place.
    engine::Ref<engine::Entity> missionBonusRow;
    /// The coins of the run, the career bonus included; the race controller copies it from the
    /// run while the run's money is not 0.
    int moneySon = 0;

    /// Coins per kilometre, from the template properties.
    [[nodiscard]] static int totalDistanceMoneyMP();
    /// Coins per near miss.
    [[nodiscard]] static int totalNearMissMoneyMP();
    /// Coins per second at or above the high-speed threshold.
    [[nodiscard]] static int totalOverspeedMoneyMP();
    /// Coins per second on the oncoming half of a two-way road.
    [[nodiscard]] static int totalOppositeDirectionMP();

    /// Waits `kResultsDelay` real seconds, then fills the panel from `player`'s run and starts
    /// its animations; a run gone by then leaves the panel as it is, with a log line.
    engine::Routine DisplayResults(engine::Ref<KV_PlayerHandler> player);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void KV_PlayerHandler_OnPlayerDied(KV_PlayerHandler& player);
    void showFigures(const KV_PlayerHandler& run);
    void showMoney(const KV_PlayerHandler& run);
    void refreshExperience();
    void showMissionBonusRow(bool shown);

    int diedSubscription_ = 0;
    bool bonusRowClosed_ = false;
};

}  // namespace game
