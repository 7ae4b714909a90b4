#include "game/behaviours/wheelAc.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"
#include "platform/vehicle/FittedRim.hpp"

namespace game {
namespace {

bool hasFittedRim(const engine::Entity& wheel) {
    const auto& children = wheel.children();
    return std::any_of(children.begin(), children.end(), [](const engine::Entity* child) {
        return child->getComponent<platform::vehicle::FittedRim>() != nullptr;
    });
}

}  // namespace

void wheelAc::start() {
    // A rim fitted by a wheel change is the wheel now; showing the race model too would put two
    // wheels on the axle.
    if (engine().activeSceneName() == kMainMenuSceneName || hasFittedRim(entity())) {
        return;
    }
    if (engine::Entity* menuModel = entity().child(1)) {
        menuModel->setActive(false);
    }
    if (engine::Entity* raceModel = entity().child(2)) {
        raceModel->setActive(true);
    }
}

}  // namespace game
