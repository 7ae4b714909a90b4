#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class KV_PlayerHandler;

/// Answers the duel's two questions: whether the game is in a networked room, and whether a car
/// there is the local player's. The game joins no room before the duel exists, so by default it
/// is never in one and every spawned car is shown; the duel puts its client's answers here.
struct RoomQuestions {
    bool (*inRoom)() = [] { return false; };
    bool (*isLocalPlayers)(const KV_PlayerHandler& car) = [](const KV_PlayerHandler&) {
        return true;
    };
};

/// The race HUD on the gameplay panel: the run of the local player's car as labels refreshed
/// every 0.04 s of game time, sliding combo, high-speed and oncoming panels, the time panel, the
/// escape's pursuer with its badge, lead slider and siren, and the rev needle. Its presence also
/// tells a car's run that it is in a race.
class RaceDashboardDisplay : public engine::Behaviour {
public:
    /// Seconds of scaled time between label refreshes.
    static constexpr double kRefreshInterval = 0.04;
    /// Fraction of the remaining way a sliding panel covers per second.
    static constexpr float kSlideRate = 5.0f;
    /// How far the panels wait off their resting positions, in canvas units.
    static constexpr float kComboHiddenOffset = -500.0f;
    static constexpr float kHighSpeedHiddenOffset = 1500.0f;
    static constexpr float kOppositeDirectionHiddenOffset = -1500.0f;
    /// The tilt of the needle's dial, degrees about x.
    static constexpr float kNeedleTilt = 50.54f;

    /// The duel's answers to "in a room?" and "the local player's car?".
    static inline RoomQuestions room;

    engine::Ref<KV_PlayerHandler> handler;
    engine::Ref<engine::Text> score;
    engine::Ref<engine::Text> timeLeft;
    engine::Ref<engine::Text> combo;
    engine::Ref<engine::Text> speed;
    engine::Ref<engine::Text> distance;
    engine::Ref<engine::Text> highSpeed;
    engine::Ref<engine::Text> oppositeDirection;
    engine::Ref<engine::Image> devir;
    engine::Ref<engine::Image> polis;
    engine::Ref<engine::Image> polisIcon;
    /// Says at the start of an escape race how fast the car must go before the chase begins.
    engine::Ref<engine::Text> escapeHint;
    engine::Ref<engine::Slider> bombSlider;
    engine::Ref<engine::Image> comboMImage;
    glm::vec2 comboDefPos{0.0f};
    engine::Ref<engine::Image> highSpeedImage;
    glm::vec2 highSpeedDefPos{0.0f};
    engine::Ref<engine::Image> oppositeDirectionImage;
    glm::vec2 oppositeDirectionDefPos{0.0f};
    engine::Ref<engine::Image> timeAttackImage;

    /// Refreshes the labels, and in the escape race the lead, siren and pursuer height, every
    /// `kRefreshInterval` seconds of scaled time, the first one interval after it starts.
    engine::Routine LateDisplay();

    /// The needle's turn about z, degrees, at `rpm`: it rests at 35 below 1500 rpm.
    [[nodiscard]] static float needleAngle(float rpm);
    /// The siren's volume at an escape lead of `bombHealth`, limited to 0..1.
    [[nodiscard]] static float sirenVolume(float bombHealth);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void OnPlayerSpawned(KV_PlayerHandler& player);
    [[nodiscard]] bool escapeRace() const;
    [[nodiscard]] bool timeAttack() const;
    void refreshLabels(const KV_PlayerHandler& run) const;
    void refreshEscape(const KV_PlayerHandler& run) const;
    void slidePanels(const KV_PlayerHandler& run) const;
    void showTimePanel() const;
    void showPursuer(const KV_PlayerHandler& run) const;
    void showEscapeHint(const KV_PlayerHandler& run) const;
    void turnNeedle(const KV_PlayerHandler& run) const;

    int spawnedSubscription_ = 0;
};

}  // namespace game
