#include "game/scenes/ModShopPanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildModShopPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& mods = menu::menuPanel(engine, "ModsSelection", canvas);
    menu.modsSelectionMenu = &mods;
    engine::Image& box = ui::panel(
        engine, "Box", mods, {{0.0f, 0.0f}, {0.0f, 1.0f}, {320, -160}, {190, 10}}, menu::kPanel);
    ui::label(engine, "Title", box.entity(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 60}, {0, -40}},
              "MOD SHOP", 36);
    ui::button(engine, "Back", mods, menu::kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
    return mods;
}

}  // namespace game
