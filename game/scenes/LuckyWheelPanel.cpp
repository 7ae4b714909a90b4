#include "game/scenes/LuckyWheelPanel.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildLuckyWheelPanel(engine::Engine& engine, engine::Entity& canvas,
                                     KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "LuckyWheel", "LUCKY WHEEL");
    menu.LuckyWheelMenu = &panel;
    return panel;
}

}  // namespace game
