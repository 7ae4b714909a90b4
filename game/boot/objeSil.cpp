/*
 * Decides once, on the first enable, whether to hide its object; enabling it again later leaves it
 * visible.
 */
#include "game/boot/objeSil.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"

namespace game {

void objeSil::awake() {
    engine().clock().setTargetFrameRate(kTargetFrameRate);
}

void objeSil::onEnable() {
    if (acted_) {
        return;
    }
    // Set before the menu check, so staying visible also counts as the one decision.
    acted_ = true;
    if (mainmenuSorgu && engine().activeSceneName() == kMainMenuSceneName) {
        return;
    }
    entity().setActive(false);
}

}  // namespace game
