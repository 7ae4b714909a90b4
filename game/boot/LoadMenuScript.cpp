/*
 * Start schedules a single delayed call, which loads the menu scene by its build index.
 */
#include "game/boot/LoadMenuScript.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/SceneIndices.hpp"

namespace game {

void LoadMenuScript::start() {
    invoke("_Load", kDelay, [this] { _Load(); });
}

void LoadMenuScript::_Load() {
    engine().loadScene(kMainMenuScene);
}

}  // namespace game
