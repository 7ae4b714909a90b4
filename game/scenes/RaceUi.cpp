#include "game/scenes/RaceUi.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_OptionsHandler.hpp"
#include "game/race/RaceDashboardDisplay.hpp"
#include "game/scenes/UiBuilder.hpp"
#include "template/hud/KV_DynamicScoreDisplayer.hpp"
#include "template/options/KV_ImageEffects.hpp"
#include "template/options/KV_OptionsPanel.hpp"

namespace game {
namespace {

constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};

using ui::Place;

/// Runs `action` on the controller while it lives; buttons outlive nothing, but a click during a
/// scene switch must not reach a destroyed controller.
template <class Action>
auto onController(KV_GamePlayHandler& controller, Action action) {
    return [race = engine::Ref<KV_GamePlayHandler>(&controller), action] {
        if (KV_GamePlayHandler* c = race.get()) {
            action(*c);
        }
    };
}

void buildPausePanel(engine::Engine& engine, engine::Entity& canvas, engine::Entity& gameplay) {
    auto& backdrop = ui::panel(engine, "PauseBackdrop", gameplay, ui::kFill, kShade).entity();
    backdrop.setActive(false);
    auto& buttons = ui::element(engine, "PauseButtons", gameplay, ui::kFill);
    buttons.setActive(false);
    auto& options = ui::element(engine, "Options", gameplay, ui::kFill);
    options.setActive(false);
    options.addComponent<racing::KV_OptionsPanel>();

    auto& handler = engine.createEntity("PauseHandler", &canvas).addComponent<KV_OptionsHandler>();
    handler.pausedMenu = &backdrop;
    handler.pausedButtons = &buttons;
    handler.optionsMenu = &options;
    auto pause = engine::Ref<KV_OptionsHandler>(&handler);
    auto forward = [pause](void (KV_OptionsHandler::*action)()) {
        return [pause, action] {
            if (KV_OptionsHandler* h = pause.get()) {
                (h->*action)();
            }
        };
    };
    ui::label(engine, "Title", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 90}, {0, 230}}, "PAUSED",
              64);
    ui::button(engine, "Resume", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, 110}},
               "RESUME", forward(&KV_OptionsHandler::ResumeGame));
    ui::button(engine, "Restart", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, 20}},
               "RESTART", forward(&KV_OptionsHandler::RestartGame));
    ui::button(engine, "MainMenu", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, -70}},
               "MAIN MENU", forward(&KV_OptionsHandler::MainMenu));
    ui::button(engine, "Camera", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, -160}},
               "CAMERA", forward(&KV_OptionsHandler::ChangeCamera));
    ui::button(engine, "OptionsButton", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, -250}},
               "OPTIONS", [pause] {
                   if (KV_OptionsHandler* h = pause.get()) {
                       h->OptionsMenu(true);
                   }
               });
    ui::button(engine, "Back", options, {{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {0, -250}}, "BACK",
               [pause] {
                   if (KV_OptionsHandler* h = pause.get()) {
                       h->OptionsMenu(false);
                   }
               });
}

void buildGameOverPanel(engine::Engine& engine, engine::Entity& canvas,
                        KV_GamePlayHandler& controller) {
    auto& gameOver = ui::element(engine, "GameOver", canvas, ui::kFill);
    controller.gameoverCanvas = &gameOver;
    auto& content = ui::element(engine, "Content", gameOver, ui::kFill);
    content.setActive(false);
    ui::panel(engine, "Backdrop", content, ui::kFill, kShade);
    controller.gameovertext =
        &ui::label(engine, "Title", content, {{0.5f, 1.0f}, {0.5f, 1.0f}, {900, 100}, {0, -90}},
                   "RACE OVER", 72);
    ui::button(engine, "MainMenu", content, {{0.5f, 0.0f}, {0.5f, 0.0f}, {320, 70}, {-180, 80}},
               "MAIN MENU", onController(controller, [](KV_GamePlayHandler& c) { c.MainMenu(); }));
    ui::button(engine, "Restart", content, {{0.5f, 0.0f}, {0.5f, 0.0f}, {320, 70}, {180, 80}},
               "RESTART", onController(controller, [](KV_GamePlayHandler& c) { c.RestartGame(); }));
}

}  // namespace

RaceUi buildRaceUi(engine::Engine& engine, KV_GamePlayHandler& controller) {
    auto& canvas = ui::canvas(engine, "Canvas");
    canvas.addComponent<racing::KV_ImageEffects>();
    auto& gameplay = ui::element(engine, "Gameplay", canvas, ui::kFill);
    gameplay.addComponent<RaceDashboardDisplay>();
    gameplay.setActive(false);
    controller.gameplayCanvas = &gameplay;
    ui::button(engine, "Pause", gameplay, {{1.0f, 1.0f}, {1.0f, 1.0f}, {120, 70}, {-80, -50}}, "II",
               onController(controller, [](KV_GamePlayHandler& c) { c.Paused(); }));
    auto& scores =
        ui::element(engine, "Scores", gameplay, {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 200}, {0, 120}});
    RaceUi built;
    built.scores = &scores.addComponent<racing::KV_DynamicScoreDisplayer>();
    buildPausePanel(engine, canvas, gameplay);
    buildGameOverPanel(engine, canvas, controller);
    return built;
}

}  // namespace game
