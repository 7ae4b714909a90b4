#include "game/scenes/CreditsPanel.hpp"

#include "engine/core/Engine.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildCreditsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "Credits", "CREDITS");
    menu.creditsMenu = &panel;
    ui::label(engine, "Text", *panel.findChild("Box"),
              {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120}, {0, -20}}, "RUSHLINE\nA ZENTRIK GAME", 30);
    return panel;
}

}  // namespace game
