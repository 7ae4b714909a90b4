/*
 * Keeps the player's free ride choice in two numbers, traffic_ and scene_, that mirror the
 * profile. Enabling the card loads them, the step buttons wrap and store them at once, and show()
 * redraws both texts. Play() writes the race settings to the profile and leaves the loading to the
 * menu handler.
 */
#include "game/garage/FreeRideChoice.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/FreeRide.hpp"
#include "game/race/RaceTypes.hpp"

namespace game {
namespace {

constexpr int kDensities = static_cast<int>(kTrafficDensityNames.size());
constexpr int kScenes = kLastRaceScene - kFirstRaceScene + 1;

// The remainder keeps the sign of value in C++, so count is added before the second one: stepping
// down from 0 of 4 gives -1, then 3, then 3.
int wrapped(int value, int count) {
    return ((value % count) + count) % count;
}

}  // namespace

void FreeRideChoice::onEnable() {
    const Profile profile = profileOf(engine());
    traffic_ = static_cast<int>(storedTrafficDensity(engine()));
    const int scene = profile.getInt(keys::kFreeRideScene, kFirstRaceScene);
    scene_ = scene >= kFirstRaceScene && scene <= kLastRaceScene ? scene : kFirstRaceScene;
    show();
}

void FreeRideChoice::StepTraffic(int direction) {
    traffic_ = wrapped(traffic_ + direction, kDensities);
    profileOf(engine()).setInt(keys::kFreeRideTraffic, traffic_);
    show();
}

void FreeRideChoice::StepScene(int direction) {
    scene_ = kFirstRaceScene + wrapped(scene_ - kFirstRaceScene + direction, kScenes);
    profileOf(engine()).setInt(keys::kFreeRideScene, scene_);
    show();
}

void FreeRideChoice::Play() {
    KV_MainMenuHandler* handler = menu.get();
    if (!handler) {
        return;
    }
    Profile profile = profileOf(engine());
    profile.setInt(keys::kFreeRideTraffic, traffic_);
    profile.setInt(keys::kFreeRideScene, scene_);
    // The hand-over of a one-way race, so the race pays and stores as one.
    profile.setInt(keys::kIsOneWay, 0);
    profile.setInt(keys::kEkCoin, 0);
    profile.setInt(keys::kTimeAttackDistance, 0);
    profile.setInt(keys::kComboLimit, 0);
    profile.setInt(keys::kSelectedModeIndex, static_cast<int>(Mode::FreeRide));
    // Opening this panel first swaps an unowned car on display for the last owned one, before
    // SelectScene stores the displayed car for the race.
    handler->EnableMenu(handler->sceneSelectionMenu.get());
    handler->SelectScene(scene_);
}

void FreeRideChoice::show() {
    if (engine::Text* text = trafficText.get()) {
        text->setText(kTrafficDensityNames[static_cast<std::size_t>(traffic_)]);
    }
    if (engine::Text* text = sceneText.get()) {
        // A scene without a name gets a number counted from 1: with three names, the fourth scene
        // shows ROAD 4.
        const auto index = static_cast<std::size_t>(scene_ - kFirstRaceScene);
        text->setText(index < sceneNames.size() ? sceneNames[index]
                                                : "ROAD " + std::to_string(index + 1));
    }
}

}  // namespace game
