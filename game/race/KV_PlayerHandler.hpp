#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/race/RaceTypes.hpp"
#include "template/hud/KV_DynamicScoreDisplayer.hpp"

namespace engine {
class RigidBody;
}
namespace platform::vehicle {
class VehicleController;
}
namespace racing {
class KV_RoadPooling;
}

namespace game {

class KV_GamePlayHandler;

/// The player's run on its car: speed, distance, score, near misses and combos, high-speed and
/// oncoming time, the mission goals and end conditions of every mode, the stuck and off-road
/// reset, and the payment when the run ends. In the main menu it switches itself off.
class KV_PlayerHandler : public engine::Behaviour {
public:
    using Side = racing::KV_DynamicScoreDisplayer::Side;

    engine::Ref<platform::vehicle::VehicleController> carController;
    engine::Ref<racing::KV_RoadPooling> roadPooling;
    engine::Ref<engine::RigidBody> rigid;
    bool gameOver = false;
    float score = 0.0f;
    float timeLeft = 100.0f;
    int combo = 0;
    int maxCombo = 0;
    float speed = 0.0f;
    float distance = 0.0f;
    float highSpeedCurrent = 0.0f;
    float highSpeedTotal = 0.0f;
    float opposideDirectionCurrent = 0.0f;
    float opposideDirectionTotal = 0.0f;
    glm::vec3 previousPosition{0.0f};
    std::optional<std::string> currentTrafficCarNameLeft;
    std::optional<std::string> currentTrafficCarNameRight;
    int nearMisses = 0;
    float comboTime = 0.0f;
    bool bombTriggered = false;
    float bombHealth = 100.0f;
    bool polisFinish = false;
    int money = 0;
    /// The career bonus within `money`: 0 unless a won mission paid one.
    int missionBonus = 0;
    /// True when the race offered a mission bonus, won or not: only a career race offers one,
    /// since every other start clears it.
    bool bonusOnOffer = false;
    int tokenForGame = 0;
    bool finish = false;
    bool q = false;

    static inline engine::Event<KV_PlayerHandler&> OnPlayerSpawned;
    static inline engine::Event<KV_PlayerHandler&, int, Side> OnNearMiss;
    static inline engine::Event<KV_PlayerHandler&> OnPlayerDied;

    /// The race controller's flag; false without a controller.
    [[nodiscard]] bool gameStarted() const;
    [[nodiscard]] int minimumSpeedForGainScore() const;
    [[nodiscard]] int minimumSpeedForHighSpeed() const;

    /// Ends the run: raises OnPlayerDied on every call, stops the car, pays the first time.
    void OnGameOver(float delayTime);
    void CheckNearMiss();
    void CheckStatus();
    void distanceSuccess();
    void comboSuccess();

    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void fixedUpdate() override;

private:
    [[nodiscard]] KV_GamePlayHandler* controller() const;
    [[nodiscard]] Mode mode() const;
    void measure(float deltaTime);
    /// True on the half of a two-way road where the traffic comes towards the car.
    [[nodiscard]] bool onOncomingSide(float x) const;
    void escape(float deltaTime);
    void checkSide(const glm::vec3& origin, const glm::vec3& direction,
                   std::optional<std::string>& current, Side side, bool& ended);
    void nearMiss(Side side);
    [[nodiscard]] bool comboGoalReached();
    void explode();
    void stop();
    void pay();
};

}  // namespace game
