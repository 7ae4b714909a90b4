/*
 * Shows the pause panel, freezes the game with it and passes the player's choices on. Resume and
 * restart go to the race controller, whose pause events this class hears between onEnable() and
 * onDisable(); showPanel() then switches panel, listener and clock together.
 */
#include "game/race/KV_OptionsHandler.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "platform/ads/AdService.hpp"
#include "template/camera/KV_CarCamera.hpp"

namespace game {

void KV_OptionsHandler::onEnable() {
    pausedSubscription_ = KV_GamePlayHandler::OnPaused.subscribe(*this, [this] { OnPaused(); });
    resumedSubscription_ = KV_GamePlayHandler::OnResumed.subscribe(*this, [this] { OnResumed(); });
}

void KV_OptionsHandler::onDisable() {
    KV_GamePlayHandler::OnPaused.unsubscribe(pausedSubscription_);
    KV_GamePlayHandler::OnResumed.unsubscribe(resumedSubscription_);
}

// A panel object that is gone is skipped, but the clock and the listener are still switched.
void KV_OptionsHandler::showPanel(bool shown) {
    if (pausedMenu.alive()) {
        pausedMenu->setActive(shown);
    }
    if (pausedButtons.alive()) {
        pausedButtons->setActive(shown);
    }
    if (auto* audio = engine().findModule<engine::AudioSystem>()) {
        audio->setListenerPaused(shown);
    }
    engine().clock().setTimeScale(shown ? 0.0f : 1.0f);
}

void KV_OptionsHandler::OnPaused() {
    showPanel(true);
}

void KV_OptionsHandler::OnResumed() {
    showPanel(false);
}

void KV_OptionsHandler::ResumeGame() {
    if (auto* race = KV_GamePlayHandler::instance(engine())) {
        // Paused() is a toggle, so this resumes only while the controller's paused field is true;
        // the panel closes when OnResumed comes back.
        race->Paused();
    }
}

void KV_OptionsHandler::RestartGame() {
    if (auto* race = KV_GamePlayHandler::instance(engine())) {
        race->RestartGame();
    }
}

void KV_OptionsHandler::MainMenu() {
    if (auto* race = KV_GamePlayHandler::instance(engine())) {
        race->MainMenu();
    }
}

// Unlike MainMenu(), goes straight to the menu without writing the controller's marks to the
// profile.
void KV_OptionsHandler::_MainMenuFormPause() {
    engine().loadScene(kMainMenuScene);
    if (auto* ads = engine().findModule<platform::ads::AdService>()) {
        ads->showLoadingOverlay(false);
    }
}

void KV_OptionsHandler::OptionsMenu(bool open) {
    if (optionsMenu.alive()) {
        optionsMenu->setActive(open);
    }
    if (pausedButtons.alive()) {
        pausedButtons->setActive(!open);
    }
}

void KV_OptionsHandler::ChangeCamera() {
    if (auto* camera = engine().findObjectOfType<racing::KV_CarCamera>()) {
        camera->switchView();
    }
}

}  // namespace game
