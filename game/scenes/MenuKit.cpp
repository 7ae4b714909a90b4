/*
 * Assembles the pieces that menu panels share from the ui builders, and returns the new entity or
 * component so the caller can store it or hang more children on it. menuPanel is the base that
 * titledPanel extends with a box, a title and a way back. Panels and popups come back inactive, so
 * a caller that wants one on screen at once has to activate it.
 */
#include "game/scenes/MenuKit.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/MenuPopup.hpp"
#include "game/settings/HudPalette.hpp"
#include "game/settings/SettingsListener.hpp"

namespace game::menu {

std::function<void()> opens(KV_MainMenuHandler& menu, engine::Entity& panel) {
    // The panel is looked up through the Ref at the click, so the handler holds no bare reference
    // to it.
    return ui::whileAlive(menu, [target = engine::Ref<engine::Entity>(&panel)](
                                    KV_MainMenuHandler& m) { m.EnableMenu(target.get()); });
}

engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const ui::Place& place) {
    engine::Image& track = ui::panel(engine, name, parent, place, kTrack);
    auto& bar = track.entity().addComponent<engine::Slider>();
    engine::Image& fill = ui::panel(engine, "Fill", track.entity(), ui::kFill, kAccent);
    // Fill starts out covering the whole track; this link is what lets the slider size it to its
    // value.
    bar.setFillRect(fill.entity().getComponent<engine::RectTransform>());
    return bar;
}

engine::Entity& menuPanel(engine::Engine& engine, const std::string& name, engine::Entity& canvas) {
    // Stretched between the canvas edges, 64 shorter and moved down by 32: on a canvas 720 high
    // the panel is 656 high, its top edge 64 below the canvas top and its bottom edge on the
    // canvas bottom.
    auto& panel = ui::element(
        engine, name, canvas,
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, -kTopBarHeight}, {0.0f, -kTopBarHeight * 0.5f}});
    panel.setActive(false);
    return panel;
}

engine::Entity& titledPanel(engine::Engine& engine, KV_MainMenuHandler& menu,
                            engine::Entity& canvas, const std::string& name,
                            const std::string& title) {
    auto& panel = menuPanel(engine, name, canvas);
    engine::Image& box =
        ui::panel(engine, "Box", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {760, 440}, {0, 10}}, kPanel);
    ui::label(engine, "Title", box.entity(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 70}, {0, -45}}, title,
              40);
    ui::button(engine, "Back", panel, kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
    return panel;
}

engine::Entity& mark(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                     float x, const engine::Color& color, const std::string& symbol) {
    engine::Image& dot =
        ui::panel(engine, name, parent, {{0.0f, 0.5f}, {0.0f, 0.5f}, {52, 40}, {x, 0}}, color);
    ui::caption(engine, dot.entity(), symbol, 24);
    // The met and not-met marks follow the player's palette.
    if (color == kYes || color == kNo) {
        // Only the exact kYes and kNo colours get here; a mark in another colour keeps it whatever
        // the palette.
        const bool met = color == kYes;
        dot.entity().addComponent<SettingsListener>([met](engine::Entity& e, const Settings& s) {
            const HudPalette palette = hudPalette(s.colourBlindHud);
            e.getComponent<engine::Image>()->setColor(met ? palette.good : palette.bad);
        });
    }
    return dot.entity();
}

engine::Entity& popup(engine::Engine& engine, engine::Entity& canvas, const std::string& name,
                      const std::string& message) {
    engine::Image& box =
        ui::panel(engine, name, canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {560, 220}, {0, 0}}, kPopup);
    ui::label(engine, "Message", box.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 80}, {0, -60}}), message, 32);
    ui::button(engine, "Ok", box.entity(), {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 64}, {0, 55}}, "OK",
               [panel = engine::Ref<engine::Entity>(&box.entity())] {
                   // The Ref gives null once the box is gone, and the click then does nothing.
                   if (engine::Entity* p = panel.get()) {
                       p->setActive(false);
                   }
               });
    box.entity().addComponent<MenuPopup>();
    box.entity().setActive(false);
    return box.entity();
}

}  // namespace game::menu
