/*
 * Turns the choices stored in the profile into one running race and closes it again. awake() reads
 * the stored values and sets mode and finish, so that start() can spawn the chosen car and begin
 * the countdown; update() then fades the sound in, moves the escape finish and hands the run's
 * money to the results panel. KV_PlayerHandler's static events drive the rest: a spawn holds the
 * car, a death starts the game-over routine. Pausing is only announced here, through OnPaused and
 * OnResumed, and KV_OptionsHandler stops the clock in answer.
 */
#include "game/race/KV_GamePlayHandler.hpp"

#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"

#include <string>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/KV_GameOverPanel.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RaceDashboardDisplay.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/settings/HudPalette.hpp"
#include "platform/ads/AdService.hpp"
#include "platform/vehicle/VehicleAudio.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

constexpr float kDuelLaneOffset = 3.5f;

constexpr float kMusicVolume = 0.35f;
constexpr double kFadeInDelay = 0.5;
constexpr engine::Color kWinColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kLoseColor{1.0f, 0.0f, 0.0f, 1.0f};

/// Pure green and red, unless the player asked for the colour-blind-safe palette.
engine::Color titleColor(const engine::Engine& engine, bool won) {
    const auto* settings = GameSettings::of(engine);
    if (settings && settings->current().colourBlindHud) {
        const HudPalette palette = hudPalette(true);
        return won ? palette.good : palette.bad;
    }
    return won ? kWinColor : kLoseColor;
}

}  // namespace

// The cached reference answers until its controller is gone; the next call outside the main menu
// then searches the scene again. The result can be null, so callers test it.
KV_GamePlayHandler* KV_GamePlayHandler::instance(engine::Engine& engine) {
    if (KV_GamePlayHandler* cached = instance_.get()) {
        return cached;
    }
    if (engine.activeSceneName() == kMainMenuSceneName) {
        return nullptr;
    }
    instance_ = engine.findObjectOfType<KV_GamePlayHandler>();
    return instance_.get();
}

// Sets the clock running and the listener unpaused, because a restart from the pause panel can
// arrive with the time scale at 0 and the listener still paused.
void KV_GamePlayHandler::awake() {
    instance_ = this;
    loadedAt_ = engine().clock().time();
    engine().clock().setTimeScale(1.0f);
    if (auto* audio = engine().findModule<engine::AudioSystem>()) {
        audio->setListenerVolume(0.0f);
        audio->setListenerPaused(false);
    }
    startMusic();
    readHandOver();
    placeFinish();
}

void KV_GamePlayHandler::startMusic() {
    const auto& clips = racing::KV_VantorroProperties::Instance().gameplayClips;
    if (clips.empty()) {
        return;
    }
    // Relies on range() leaving out its upper bound: with three clips the index has to be 0, 1 or
    // 2.
    const auto& name =
        clips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
    const auto* library = engine().findModule<engine::AudioLibrary>();
    auto clip = library ? library->find(name) : nullptr;
    platform::vehicle::AudioSourceOptions options;
    options.minDistance = 0.0f;
    options.maxDistance = 0.0f;
    options.volume = kMusicVolume;
    options.clip = std::move(clip);
    options.loop = true;
    options.playNow = true;
    auto& source = platform::vehicle::createAudioSource(entity(), "GamePlay Soundtrack", options);
    // Keeps the music going while the pause panel holds the listener paused, and at its own level
    // while the other sounds fade in.
    source.setIgnoreListenerPause(true);
    source.setIgnoreListenerVolume(true);
    source.setGroup(engine::AudioGroup::Music);
    gameplaySoundtrack = &source;
}

void KV_GamePlayHandler::readHandOver() {
    const Profile profile = profileOf(engine());
    selectedCarIndex = profile.getInt(keys::kSelectedPlayerCarIndex);
    selectedModeIndex = profile.getInt(keys::kSelectedModeIndex);
    totalPlayedCount = profile.getInt(keys::kTotalPlayedCount);
    isOneWay = profile.getInt(keys::kIsOneWay) == 0;
}

// An index outside 0 to 4 leaves both the mode and the finish as they were.
void KV_GamePlayHandler::placeFinish() {
    const Profile profile = profileOf(engine());
    auto removeFinish = [this] {
        if (Finish.alive()) {
            engine().destroy(*Finish.get());
        }
    };
    switch (selectedModeIndex) {
        case 0:
            mode = Mode::OneWay;
            removeFinish();
            break;
        case 1:
            mode = Mode::TwoWay;
            removeFinish();
            break;
        case 2:
            mode = Mode::TimeAttack;
            // A combo race is won by near misses. Its finish has to go, since KV_PlayerHandler's
            // trigger check looks at the mode and not at the combo limit, and crossing it would
            // end the run.
            if (profile.getInt(keys::kComboLimit) != 0) {
                removeFinish();
            } else if (Finish.alive()) {
                // The distance is used as a world z, not added to the car's position: a stored
                // 1500 puts the finish at z = 1500.
                const auto z = static_cast<float>(profile.getInt(keys::kTimeAttackDistance));
                Finish->transform().setPosition({0.0f, kFinishHeight, z});
            }
            break;
        case 3:
            mode = Mode::Bomb;
            break;
        case 4:
            mode = Mode::FreeRide;
            removeFinish();
            break;
        default:
            break;
    }
}

void KV_GamePlayHandler::onEnable() {
    spawnedSubscription_ = KV_PlayerHandler::OnPlayerSpawned.subscribe(
        *this, [this](KV_PlayerHandler& car) { KV_PlayerHandler_OnPlayerSpawned(car); });
    nearMissSubscription_ = KV_PlayerHandler::OnNearMiss.subscribe(
        *this, [](KV_PlayerHandler&, int, KV_PlayerHandler::Side) {});
    diedSubscription_ = KV_PlayerHandler::OnPlayerDied.subscribe(
        *this, [this](KV_PlayerHandler& car) { KV_PlayerHandler_OnPlayerDied(car); });
    sceneLoadedSubscription_ =
        engine().sceneLoaded.subscribe(*this, [this](int, const std::string&) {
            engine().clock().setTimeScale(1.0f);
            if (auto* audio = engine().findModule<engine::AudioSystem>()) {
                audio->setListenerPaused(false);
            }
        });
}

// The player events are static and outlive this object, so each id taken in onEnable() is given
// back here.
void KV_GamePlayHandler::onDisable() {
    KV_PlayerHandler::OnPlayerSpawned.unsubscribe(spawnedSubscription_);
    KV_PlayerHandler::OnNearMiss.unsubscribe(nearMissSubscription_);
    KV_PlayerHandler::OnPlayerDied.unsubscribe(diedSubscription_);
    engine().sceneLoaded.unsubscribe(sceneLoadedSubscription_);
}

// The banner belongs to the race: left up, it would lie over the menu's bottom row.
void KV_GamePlayHandler::onDestroy() {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->hideBanner();
    }
}

void KV_GamePlayHandler::start() {
    if (gameplayCanvas.alive()) {
        gameplayCanvas->setActive(true);
    }
    SpawnCar();
    startRoutine(WaitForGameStart());
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showBanner(platform::ads::AdPosition::Bottom, platform::ads::BannerSize::Standard);
    }
}

void KV_GamePlayHandler::SpawnCar() {
    const auto& cars = racing::KV_PlayerCars::Instance().cars;
    int index = selectedCarIndex;
    if (index < 0 || index >= static_cast<int>(cars.size())) {
        engine::Log::error("Stored car index " + std::to_string(index) +
                           " is not in the car catalogue; spawning car 0");
        index = 0;
    }
    glm::vec3 at = spawnLocation.alive() ? spawnLocation->transform().position() : glm::vec3(0.0f);
    const std::string& model = cars[static_cast<std::size_t>(index)].playerCar;
    engine::Entity* car = nullptr;
    if (auto* session = NetworkSession::of(engine()); session && session->client().inRoom()) {
        // In a duel the car exists on both devices; the joiner starts a lane to the left, so the
        // two cars do not stand in each other.
        if (!session->client().isMasterClient()) {
            at.x -= kDuelLaneOffset;
        }
        car = session->instantiate(model, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        car = engine().instantiate(model, at);
    }
    player = car;
    if (!car) {
        return;
    }
    if (auto* body = car->getComponent<engine::RigidBody>()) {
        // The default of 20 gives 20 / 1.75, about 11.4 along z, so the car is already rolling
        // while the countdown holds its controls.
        body->setVelocity({0.0f, 0.0f, minimumSpeed / 1.75f});
    }
    auto* controller = car->getComponent<platform::vehicle::VehicleController>();
    if (controller && drivesWithHeadlights(dayOrNight)) {
        controller->setLowBeamHeadlightsOn(true);
    }
}

void KV_GamePlayHandler::KV_PlayerHandler_OnPlayerSpawned(KV_PlayerHandler& car) {
    // The duel opponent's replica announces itself too; the race is the local car's.
    if (NetView::isRemote(car.entity())) {
        return;
    }
    // Keeps KV_PlayerHandler's update() and fixedUpdate() idle until the countdown sets it again.
    gameStarted = false;
    if (auto* controller = car.carController.get()) {
        controller->setCanControl(false);
    }
    startRoutine(WaitForGameStart());
}

// Both start() and the spawn handler start this routine; a second pass sets the same values again.
// The car is looked up after the wait, so one destroyed meanwhile is skipped and the race still
// counts as started.
engine::Routine KV_GamePlayHandler::WaitForGameStart() {
    co_await engine::waitSeconds(kCountdownSeconds);
    if (engine::Entity* car = player.get()) {
        if (auto* controller = car->getComponent<platform::vehicle::VehicleController>()) {
            controller->setCanControl(true);
        }
    }
    gameStarted = true;
}

void KV_GamePlayHandler::update() {
    fadeInAudio();
    moveEscapeFinish();
    const KV_PlayerHandler* run = playerRun();
    auto* results =
        gameoverCanvas.alive() ? gameoverCanvas->getComponent<KV_GameOverPanel>() : nullptr;
    // The test for 0 keeps a run that is not yet paid, or earned nothing, from overwriting the
    // panel's figure.
    if (run && results && run->money != 0) {
        results->moneySon = run->money;
    }
}

void KV_GamePlayHandler::fadeInAudio() {
    auto* audio = engine().findModule<engine::AudioSystem>();
    if (!audio || audio->listenerVolume() >= 1.0f || paused ||
        engine().clock().time() - loadedAt_ <= kFadeInDelay) {
        return;
    }
    // Adds the frame time, so going from silence to full takes about one second; the cap turns
    // 0.99 + 0.02 into 1, and the test above then ends the fade.
    audio->setListenerVolume(
        std::min(1.0f, audio->listenerVolume() + engine().clock().deltaTime()));
}

KV_PlayerHandler* KV_GamePlayHandler::playerRun() const {
    engine::Entity* car = player.get();
    return car ? car->getComponent<KV_PlayerHandler>() : nullptr;
}

// Answers a request from KV_PlayerHandler::escape(), which sets polisFinish when the escape
// begins; clearing the flag below makes it a single move. A stored distance of 0 returns earlier
// and leaves the request open.
void KV_GamePlayHandler::moveEscapeFinish() {
    if (mode != Mode::Bomb || !gameplayCanvas.alive()) {
        return;
    }
    auto* hud = gameplayCanvas->getComponentInChildren<RaceDashboardDisplay>(true);
    KV_PlayerHandler* run = hud ? hud->handler.get() : nullptr;
    if (!run || !run->polisFinish) {
        return;
    }
    const int ahead = profileOf(engine()).getInt(keys::kTimeAttackDistance);
    if (ahead == 0) {
        return;
    }
    if (Finish.alive()) {
        // Relative to the car, unlike in time attack: a car at z = 800 with 1500 stored gets its
        // finish at 2300.
        const float z = run->transform().position().z + static_cast<float>(ahead);
        Finish->transform().setPosition({0.0f, kFinishHeight, z});
    }
    run->polisFinish = false;
}

void KV_GamePlayHandler::KV_PlayerHandler_OnPlayerDied(KV_PlayerHandler& /*car*/) {
    startRoutine(OnGameOver(1.0f));
}

// Hides the dashboard at once, then waits in real time, so the delay does not depend on the time
// scale. Raising OnPaused afterwards makes KV_OptionsHandler stop the clock; the paused field is
// left alone.
engine::Routine KV_GamePlayHandler::OnGameOver(float delayTime) {
    if (gameplayCanvas.alive()) {
        gameplayCanvas->setActive(false);
    }
    co_await engine::waitRealSeconds(delayTime);
    OnPaused.raise();
    if (KV_PlayerHandler* run = playerRun()) {
        if (mode == Mode::TimeAttack) {
            titleResults(run->timeLeft > 0.0f);
        } else if (mode == Mode::Bomb) {
            titleResults(run->bombHealth > 0.0f);
        }
    }
    ++totalPlayedCount;
    profileOf(engine()).setInt(keys::kTotalPlayedCount, totalPlayedCount);
}

void KV_GamePlayHandler::titleResults(bool won) {
    Profile profile = profileOf(engine());
    engine::Text* title = gameovertext.get();
    // pay() has run by now and cut a won bonus to an eighth, so 800 reads as 100 here. A 0 gives
    // the neutral title and leaves the career level untouched.
    if (profile.getInt(keys::kEkCoin) == 0) {
        if (title) {
            title->setText("YOUR SCORE");
        }
        return;
    }
    if (title) {
        title->setColor(titleColor(engine(), won));
        title->setText(won ? "YOU WIN" : "YOU LOSE");
    }
    const int level = profile.getInt(keys::kCarrierLevel);
    // Only a win on the current level moves the career on: with level 4 stored, a last level of 4
    // gives 5, while a last level of 2 changes nothing.
    if (won && profile.getInt(keys::kCarrierLastLevel) == level) {
        profile.setInt(keys::kCarrierLevel, level + 1);
    }
}

void KV_GamePlayHandler::Paused() {
    paused = !paused;
    if (paused) {
        OnPaused.raise();
    } else {
        OnResumed.raise();
    }
}

void KV_GamePlayHandler::MainMenu() {
    Profile profile = profileOf(engine());
    // The kCarrerse mark is used up here: 1 becomes 0 and kFromMenu is set, while another value
    // sets kOtherall instead.
    if (profile.getInt(keys::kCarrerse) == 1) {
        profile.setInt(keys::kFromMenu, 1);
        profile.setInt(keys::kCarrerse, 0);
    } else {
        profile.setInt(keys::kOtherall, 1);
    }
    engine().loadScene(kMainMenuScene);
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showLoadingOverlay(false);
    }
}

// The reloaded scene runs awake() again and reads the profile afresh, so the race starts with
// whatever is stored by then.
void KV_GamePlayHandler::RestartGame() {
    engine().loadScene(engine().activeSceneIndex());
}

void KV_GamePlayHandler::ShowAd() {
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showInterstitial();
    }
}

}  // namespace game
