#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/race/RaceTypes.hpp"

namespace engine {
class AudioSource;
class Entity;
class Text;
}  // namespace engine

namespace game {

class KV_PlayerHandler;

/// The race controller of a race scene: turns the stored hand-over values into one race, spawns
/// the player's car, holds it through the start countdown, pauses and resumes, runs the game-over
/// routine and offers the ways out.
class KV_GamePlayHandler : public engine::Behaviour {
public:
    static constexpr double kCountdownSeconds = 4.0;
    static constexpr float kFinishHeight = 5.5f;

    DayOrNight dayOrNight = DayOrNight::Day;
    Mode mode = Mode::OneWay;
    engine::Ref<engine::Entity> gameplayCanvas;
    engine::Ref<engine::Entity> gameoverCanvas;
    engine::Ref<engine::Text> gameovertext;
    engine::Ref<engine::Entity> spawnLocation;
    engine::Ref<engine::Entity> player;
    int selectedCarIndex = 0;
    int selectedModeIndex = 0;
    float minimumSpeed = 20.0f;
    bool gameStarted = false;
    bool paused = false;
    int totalPlayedCount = 0;
    engine::Ref<engine::AudioSource> gameplaySoundtrack;
    engine::Ref<engine::Entity> Finish;
    bool isOneWay = true;

    static inline engine::Event<> OnPaused;
    static inline engine::Event<> OnResumed;

    /// The controller of the loaded race scene, found on first use; nothing in the main menu.
    [[nodiscard]] static KV_GamePlayHandler* instance(engine::Engine& engine);

    void SpawnCar();
    engine::Routine WaitForGameStart();
    engine::Routine OnGameOver(float delayTime);
    void Paused();
    void MainMenu();
    void RestartGame();
    void ShowAd();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void start() override;
    void update() override;

private:
    void startMusic();
    void readHandOver();
    void placeFinish();
    void fadeInAudio();
    void moveEscapeFinish();
    void titleResults(bool won);
    void KV_PlayerHandler_OnPlayerSpawned(KV_PlayerHandler& car);
    void KV_PlayerHandler_OnPlayerDied(KV_PlayerHandler& car);
    [[nodiscard]] KV_PlayerHandler* playerRun() const;

    static inline engine::Ref<KV_GamePlayHandler> instance_;
    double loadedAt_ = 0.0;
    int spawnedSubscription_ = 0;
    int nearMissSubscription_ = 0;
    int diedSubscription_ = 0;
    int sceneLoadedSubscription_ = 0;
};

}  // namespace game
