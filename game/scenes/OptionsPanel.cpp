#include "game/scenes/OptionsPanel.hpp"

#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ProfileBackupRow.hpp"

namespace game {

engine::Entity& buildOptionsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "Options", "OPTIONS");
    menu.optionsMenu = &panel;
    buildProfileBackupRow(engine, panel);
    return panel;
}

}  // namespace game
