#include "game/scenes/CareerPanel.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildCareerPanel(engine::Engine& engine, engine::Entity& canvas,
                                 KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "Career", "CAREER");
    menu.carrierMenu = &panel;
    return panel;
}

}  // namespace game
