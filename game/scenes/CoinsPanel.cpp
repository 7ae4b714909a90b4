#include "game/scenes/CoinsPanel.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildCoinsPanel(engine::Engine& engine, engine::Entity& canvas,
                                KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "GetCoins", "GET COINS");
    menu.getCoinsMenu = &panel;
    return panel;
}

}  // namespace game
