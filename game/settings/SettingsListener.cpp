/*
 * Runs the given callback on its entity with the options in force on enabling, then again on each
 * changed event until disabled; without GameSettings nothing is subscribed or applied.
 */
#include "game/settings/SettingsListener.hpp"

#include "engine/core/Engine.hpp"
#include "game/settings/GameSettings.hpp"

namespace game {

void SettingsListener::onEnable() {
    auto* settings = GameSettings::of(engine());
    if (!settings) {
        return;
    }
    subscription_ = settings->changed.subscribe(
        *this, [this](const Settings& changed) { apply_(entity(), changed); });
    apply_(entity(), settings->current());
}

void SettingsListener::onDisable() {
    if (auto* settings = GameSettings::of(engine())) {
        settings->changed.unsubscribe(subscription_);
    }
}

}  // namespace game
