/*
 * Glides the garage camera to this panel's pose whenever the panel is enabled, then sets swiping;
 * without a rig it does nothing.
 */
#include "game/garage/CameraPoseOnShow.hpp"

#include "engine/core/Engine.hpp"
#include "game/garage/CameraController.hpp"

namespace game {

void CameraPoseOnShow::onEnable() {
    if (auto* rig = engine().findObjectOfType<CameraController>()) {
        rig->camAnim(pose);
        rig->Oynat(swipe);
    }
}

}  // namespace game
