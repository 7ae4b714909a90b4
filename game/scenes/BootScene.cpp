#include "game/scenes/BootScene.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/InitController.hpp"
#include "game/boot/LoadMenuScript.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/objeSil.hpp"

namespace game {

void buildBootScene(engine::Engine& engine) {
    auto& boot = engine.createEntity("Boot");
    boot.addComponent<LoadMenuScript>();
    boot.addComponent<InitController>();
    boot.addComponent<QuitOnEscapeOrBack>();
    // Caps the frame rate, then hides itself: the boot screen is not the main menu.
    engine.createEntity("FrameRate", &boot).addComponent<objeSil>();
}

}  // namespace game
