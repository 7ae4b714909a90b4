/*
 * Connects the run's static events to the camera and the score pop-ups. Enabling subscribes three
 * handlers and keeps their numbers, which disabling needs to remove them again. The camera,
 * pop-ups and controller are looked up when a notice arrives, so each may be absent.
 */
#include "game/race/RaceTemplateBridge.hpp"

#include "game/online/NetView.hpp"

#include "engine/core/Engine.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "template/camera/KV_CarCamera.hpp"
#include "template/hud/KV_DynamicScoreDisplayer.hpp"

namespace game {

void RaceTemplateBridge::onEnable() {
    spawnedSubscription_ =
        KV_PlayerHandler::OnPlayerSpawned.subscribe(*this, [this](KV_PlayerHandler& run) {
            racing::KV_CarCamera* view = camera.get();
            // The camera stays on the local car when the duel opponent's replica appears.
            if (!view || NetView::isRemote(run.entity())) {
                return;
            }
            view->setTarget(&run.entity(), run.entity().findChild("icMekan"));
            const KV_GamePlayHandler* race = controller.get();
            // Without a controller, or in any other mode, the camera keeps the follow distance it
            // already has.
            if (race && race->mode == Mode::Bomb) {
                view->setFollowDistance(kBombFollowDistance);
            }
        });
    nearMissSubscription_ = KV_PlayerHandler::OnNearMiss.subscribe(
        *this, [this](KV_PlayerHandler&, int score, KV_PlayerHandler::Side side) {
            if (auto* popUps = scores.get()) {
                popUps->display(score, side);
            }
        });
    // The run raises this on every call that ends it, so noteEnd may be reached more than once per
    // run.
    diedSubscription_ = KV_PlayerHandler::OnPlayerDied.subscribe(*this, [this](KV_PlayerHandler&) {
        if (auto* view = camera.get()) {
            view->noteEnd();
        }
    });
}

void RaceTemplateBridge::onDisable() {
    KV_PlayerHandler::OnPlayerSpawned.unsubscribe(spawnedSubscription_);
    KV_PlayerHandler::OnNearMiss.unsubscribe(nearMissSubscription_);
    KV_PlayerHandler::OnPlayerDied.unsubscribe(diedSubscription_);
}

}  // namespace game
