/*
 * Copies the selected mission into the profile, where the race picks it up, and drives the menu
 * handler to start it. QM_CarrierLevel fills the fields on selection, so a selection has to come
 * before StartCarrier(). The kind decides which menu call is made and which values are stored.
 */
#include "game/career/QM_CarrierStart.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {
namespace {

// The mode number handed to the menu for an ESCAPE mission.
constexpr int kBombMode = 3;

}  // namespace

void QM_CarrierStart::update() {
    engine().clock().setTimeScale(1.0f);
}

void QM_CarrierStart::StartCarrier() {
    Profile profile = profileOf(engine());
    profile.setInt(keys::kCarrerse, 1);
    engine::Entity* handlerObject = Handler.get();
    auto* menu = handlerObject ? handlerObject->getComponent<KV_MainMenuHandler>() : nullptr;
    if (!menu) {
        engine::Log::warning("Career start finds no menu handler; the mission does not start");
        return;
    }
    // The loaded scene switches at the end of a later frame, so every value below is stored
    // before the race reads them.
    const int roadKind = isOneWay ? 0 : 1;
    if (mode == "TIME ATTACK") {
        menu->TimeAttackDistanceCarrier(timeAttackDistance);
        profile.setFloat(keys::kTimeAttackTime, timeAttackTime);
        // A limit of 0 replaces one left in the profile by an earlier combo mission.
        profile.setInt(keys::kComboLimit, 0);
        profile.setInt(keys::kEkCoin, coin);
        // The stored number is 0 for a one-way road and 1 otherwise, so it must not be read as a
        // plain true or false.
        profile.setInt(keys::kIsOneWay, roadKind);
    } else if (mode == "COMBO") {
        menu->TimeAttackDistanceCarrier(0);
        // A combo shares the time attack's time key; its distance of 0 and its combo limit set it
        // apart.
        profile.setFloat(keys::kTimeAttackTime, comboTime);
        profile.setInt(keys::kComboLimit, comboPiece);
        profile.setInt(keys::kEkCoin, coin);
        profile.setInt(keys::kIsOneWay, roadKind);
    } else if (mode == "ESCAPE") {
        menu->SelectModeCarrier(kBombMode);
        profile.setInt(keys::kIsOneWay, roadKind);
        profile.setInt(keys::kTimeAttackDistance, escapeDistance);
        profile.setInt(keys::kComboLimit, 0);
        profile.setInt(keys::kEkCoin, coin);
        profile.setFloat(keys::kEscapeSpeedLimit, escapeMinSpeed);
    }
}

}  // namespace game
