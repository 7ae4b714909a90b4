#include "game/behaviours/wheelAc.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"

namespace game {

void wheelAc::start() {
    if (engine().activeSceneName() == kMainMenuSceneName) {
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
