#include "game/scenes/DuelPanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {

engine::Entity& buildDuelPanel(engine::Engine& engine, engine::Entity& canvas,
                               KV_MainMenuHandler& menu) {
    auto& duel = menu::titledPanel(engine, menu, canvas, "Duel", "ONLINE DUEL");
    duel.findChild("Back")->getComponent<engine::Button>()->addListener(
        [panel = engine::Ref<engine::Entity>(&duel)] {
            if (engine::Entity* p = panel.get()) {
                p->setActive(false);
            }
        });
    return duel;
}

}  // namespace game
