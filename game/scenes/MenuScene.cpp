#include "game/scenes/MenuScene.hpp"

#include "engine/core/Engine.hpp"
#include "game/boot/QuitOnEscapeOrBack.hpp"
#include "game/boot/objeSil.hpp"

namespace game {

void buildMenuScene(engine::Engine& engine) {
    auto& menu = engine.createEntity("MainMenu");
    menu.setTag("MainMenu");
    menu.addComponent<QuitOnEscapeOrBack>();
    // Shown only here: an object hider that keeps its object in the main menu.
    engine.createEntity("MenuOnly", &menu).addComponent<objeSil>().mainmenuSorgu = true;
}

}  // namespace game
