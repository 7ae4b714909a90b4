#include "game/scenes/RaceUi.hpp"

#include <array>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/DuelOutcome.hpp"
#include "game/race/KV_GameOverPanel.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_OptionsHandler.hpp"
#include "game/race/RaceDashboardDisplay.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "game/rewards/adverts/QM_ReklamDestekGame.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/OptionsPanel.hpp"
#include "game/scenes/UiBuilder.hpp"
#include "game/settings/HudPalette.hpp"
#include "game/settings/SettingsListener.hpp"
#include "template/animations/KV_ButtonSlideAnimation.hpp"
#include "template/animations/KV_CountAnimation.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/hud/KV_DynamicScoreDisplayer.hpp"
#include "template/options/KV_ImageEffects.hpp"

namespace game {
namespace {

constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kHudPanel{0.05f, 0.07f, 0.12f, 0.7f};
constexpr engine::Color kAccent{0.95f, 0.55f, 0.1f, 1.0f};
constexpr engine::Color kTrack{1.0f, 1.0f, 1.0f, 0.25f};
constexpr engine::Color kNeedle{0.9f, 0.1f, 0.1f, 1.0f};
constexpr engine::Color kPursuer{0.15f, 0.25f, 0.9f, 1.0f};
constexpr engine::Color kRow{0.08f, 0.1f, 0.16f, 0.85f};

using ui::Place;

/// A bar on a dark track whose fill the slider stretches to its value.
engine::Slider& slider(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place) {
    engine::Image& track = ui::panel(engine, name, parent, place, kTrack);
    auto& bar = track.entity().addComponent<engine::Slider>();
    engine::Image& fill = ui::panel(engine, "Fill", track.entity(), ui::kFill, kAccent);
    bar.setFillRect(fill.entity().getComponent<engine::RectTransform>());
    return bar;
}

/// A HUD panel with a small caption over its value label.
engine::Text& captionedValue(engine::Engine& engine, const std::string& name,
                             engine::Entity& parent, const Place& place, const std::string& caption,
                             const std::string& value) {
    engine::Image& box = ui::panel(engine, name + "Panel", parent, place, kHudPanel);
    ui::label(engine, "Caption", box.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 28}, {0, -14}}), caption, 18);
    return ui::label(engine, name, box.entity(),
                     ui::inset({{0.0f, 0.0f}, {1.0f, 1.0f}, {0, -28}, {0, -14}}), value, 36);
}

void buildRevCounter(engine::Engine& engine, engine::Entity& gameplay,
                     RaceDashboardDisplay& display) {
    // Above the on-screen gas pedal in the corner, as wide as it.
    engine::Image& dial =
        ui::panel(engine, "RevCounter", gameplay,
                  {{1.0f, 0.0f}, {1.0f, 0.0f}, {150, 160}, {-99, 366}}, kHudPanel);
    engine::Image& needle = ui::panel(engine, "Needle", dial.entity(),
                                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {8, 62}, {0, 8}}, kNeedle);
    // Turned about the dial's centre, where its foot sits.
    needle.entity().getComponent<engine::RectTransform>()->setPivot({0.5f, 0.0f});
    display.devir = &needle;
    needle.entity().addComponent<SettingsListener>([](engine::Entity& e, const Settings& s) {
        e.getComponent<engine::Image>()->setColor(hudPalette(s.colourBlindHud).needle);
    });
    display.speed = &ui::label(engine, "Speed", dial.entity(),
                               {{0.5f, 0.5f}, {0.5f, 0.5f}, {134, 40}, {0, -30}}, "0", 36);
    ui::label(engine, "Unit", dial.entity(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {134, 22}, {0, -62}},
              "KM/H", 18);
}

void buildEscapeDisplay(engine::Engine& engine, engine::Entity& gameplay,
                        RaceDashboardDisplay& display) {
    engine::Image& badge = ui::panel(engine, "PursuerBadge", gameplay,
                                     {{0.5f, 1.0f}, {0.5f, 1.0f}, {200, 50}, {0, -140}}, kPursuer);
    ui::label(engine, "Text", badge.entity(), ui::kFill, "500 M", 30);
    badge.entity().setActive(false);
    display.polisIcon = &badge;
    // Until the chase begins the badge's place tells the player how to begin it.
    engine::Text& hint = ui::label(engine, "EscapeHint", gameplay,
                                   {{0.5f, 1.0f}, {0.5f, 1.0f}, {760, 44}, {0, -140}}, "", 30);
    hint.setBestFit(18);
    hint.entity().setActive(false);
    display.escapeHint = &hint;
    // The lead bar hangs under the badge, so it only shows in an escape.
    display.bombSlider = &slider(engine, "EscapeLead", badge.entity(),
                                 {{0.5f, 0.0f}, {0.5f, 0.0f}, {400, 20}, {0, -25}});
    display.bombSlider->setValue(1.0f);
    // The pursuer rises from just above the bottom banner towards the car as the lead shrinks;
    // the lane's origin is where it catches the car.
    auto& lane = ui::element(engine, "PursuerLane", gameplay,
                             {{0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {0, 360}});
    engine::Image& pursuer = ui::panel(
        engine, "Pursuer", lane, {{0.5f, 0.5f}, {0.5f, 0.5f}, {120, 100}, {0, -200}}, kPursuer);
    ui::label(engine, "Text", pursuer.entity(), ui::kCaption, "POLICE", 26).setBestFit(14);
    auto& siren = pursuer.entity().addComponent<engine::AudioSource>();
    if (const auto* library = engine.findModule<engine::AudioLibrary>()) {
        siren.setClip(library->find(racing::KV_VantorroProperties::Instance().sirenAudioClip));
    }
    siren.setLoop(true);
    siren.setPlayOnAwake(true);
    siren.setVolume(0.0f);
    pursuer.entity().setActive(false);
    display.polis = &pursuer;
}

/// The HUD: score, time, distance along the top with the escape's badge and lead below the time,
/// the combo, oncoming and high-speed panels at the sides, the pursuer's lane at the bottom
/// centre and the rev counter with the speed at the right, above the corner's gas pedal.
void buildHud(engine::Engine& engine, engine::Entity& gameplay, RaceDashboardDisplay& display) {
    display.score =
        &captionedValue(engine, "Score", gameplay,
                        {{0.0f, 1.0f}, {0.0f, 1.0f}, {260, 90}, {150, -60}}, "SCORE", "0");
    display.timeLeft = &captionedValue(
        engine, "Time", gameplay, {{0.5f, 1.0f}, {0.5f, 1.0f}, {200, 90}, {0, -60}}, "TIME", "00");
    display.distance = &captionedValue(engine, "Distance", gameplay,
                                       {{1.0f, 1.0f}, {1.0f, 1.0f}, {240, 90}, {-270, -60}},
                                       "DISTANCE", "0.00 km");
    display.combo =
        &captionedValue(engine, "Combo", gameplay,
                        {{0.0f, 0.5f}, {0.0f, 0.5f}, {220, 80}, {130, 60}}, "COMBO", "x0");
    display.oppositeDirection =
        &captionedValue(engine, "OppositeDirection", gameplay,
                        {{0.0f, 0.5f}, {0.0f, 0.5f}, {260, 80}, {150, -40}}, "ONCOMING", "0.0");
    display.highSpeed =
        &captionedValue(engine, "HighSpeed", gameplay,
                        {{1.0f, 0.5f}, {1.0f, 0.5f}, {260, 80}, {-150, 160}}, "HIGH SPEED", "0.0");
    buildEscapeDisplay(engine, gameplay, display);
    buildRevCounter(engine, gameplay, display);
}

/// One results row: its name, the measure and the coins it earned, sliding in after `previous`.
struct ResultRow {
    engine::Text* value = nullptr;
    engine::Text* money = nullptr;
    racing::KV_ButtonSlideAnimation* slide = nullptr;
};

// Eight rows, the experience line and the buttons fit above the race's bottom banner with room
// to spare.
constexpr float kRowTop = 185.0f;  // the first row's centre above the canvas centre
constexpr float kRowStep = 40.0f;
constexpr float kRowHeight = 36.0f;
// The header is one small line, so a duel's outcome fits between it and the title.
constexpr float kHeaderHeight = 24.0f;

ResultRow resultRow(engine::Engine& engine, engine::Entity& rows, const std::string& name,
                    int index, const std::string& caption, bool earnsMoney,
                    racing::KV_ButtonSlideAnimation* previous) {
    const float y = kRowTop - kRowStep * static_cast<float>(index);
    engine::Image& row = ui::panel(engine, name, rows,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, kRowHeight}, {0, y}}, kRow);
    ResultRow built;
    built.slide = &row.entity().addComponent<racing::KV_ButtonSlideAnimation>();
    built.slide->previousRow = previous;
    ui::label(engine, "Name", row.entity(),
              {{0.0f, 0.5f}, {0.0f, 0.5f}, {340, kRowHeight}, {190, 0}}, caption, 26);
    built.value = &ui::label(engine, "Value", row.entity(),
                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {220, kRowHeight}, {60, 0}}, "0", 28);
    if (earnsMoney) {
        built.money =
            &ui::label(engine, "Coins", row.entity(),
                       {{1.0f, 0.5f}, {1.0f, 0.5f}, {220, kRowHeight}, {-130, 0}}, "0", 28);
    }
    return built;
}

void countUp(engine::Text* label) {
    if (label) {
        label->entity().addComponent<racing::KV_CountAnimation>();
    }
}

/// The rows under a header, chained top to bottom; whole-number figures and all coins count up,
/// the measures with decimals and the tokens are shown as they are.
void buildResultRows(engine::Engine& engine, engine::Entity& content, KV_GameOverPanel& results) {
    auto& rows = ui::element(engine, "Rows", content, ui::kFill);
    auto& header =
        ui::element(engine, "Header", rows,
                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, kHeaderHeight}, {0, kRowTop + kRowStep}});
    ui::label(engine, "Result", header, {{0.5f, 0.5f}, {0.5f, 0.5f}, {220, kHeaderHeight}, {60, 0}},
              "RESULT", 22);
    ui::label(engine, "Coins", header,
              {{1.0f, 0.5f}, {1.0f, 0.5f}, {220, kHeaderHeight}, {-130, 0}}, "COINS", 22);

    const ResultRow score = resultRow(engine, rows, "Score", 0, "SCORE", false, nullptr);
    const ResultRow distance =
        resultRow(engine, rows, "Distance", 1, "DISTANCE (KM)", true, score.slide);
    const ResultRow nearMiss =
        resultRow(engine, rows, "NearMiss", 2, "NEAR MISSES", true, distance.slide);
    const ResultRow overspeed =
        resultRow(engine, rows, "Overspeed", 3, "HIGH SPEED (S)", true, nearMiss.slide);
    const ResultRow opposite =
        resultRow(engine, rows, "OppositeDirection", 4, "ONCOMING (S)", true, overspeed.slide);
    const ResultRow bonus =
        resultRow(engine, rows, "MissionBonus", 5, "MISSION BONUS", true, opposite.slide);
    bonus.value->setText("");  // a bonus is paid whole, there is no measure behind it
    const ResultRow money = resultRow(engine, rows, "Money", 6, "TOTAL COINS", false, bonus.slide);
    const ResultRow token = resultRow(engine, rows, "Token", 7, "TOKENS", false, money.slide);

    results.totalScore = score.value;
    results.totalDistance = distance.value;
    results.totalDistanceMoney = distance.money;
    results.totalNearMiss = nearMiss.value;
    results.totalNearMissMoney = nearMiss.money;
    results.totalOverspeed = overspeed.value;
    results.totalOverspeedMoney = overspeed.money;
    results.totalOppositeDirection = opposite.value;
    results.totalOppositeDirectionMoney = opposite.money;
    results.totalMissionBonusMoney = bonus.money;
    results.missionBonusRow = &bonus.slide->entity();
    results.totalMoney = money.value;
    results.totalToken = token.value;
    for (engine::Text* counted :
         std::array{score.value, distance.money, nearMiss.value, nearMiss.money, overspeed.money,
                    opposite.money, bonus.money, money.value}) {
        countUp(counted);
    }
}

/// The level, the progress bar within it and the points, on one line above the buttons.
void buildExperience(engine::Engine& engine, engine::Entity& content, QM_ExpSystem& experience) {
    auto& line = ui::element(engine, "Experience", content,
                             {{0.5f, 0.0f}, {0.5f, 0.0f}, {900, 36}, {0, 225}});
    ui::label(engine, "Caption", line, {{0.0f, 0.5f}, {0.0f, 0.5f}, {120, 36}, {60, 0}}, "LEVEL",
              24);
    experience.expLvlText = &ui::label(engine, "Level", line,
                                       {{0.0f, 0.5f}, {0.0f, 0.5f}, {70, 36}, {160, 0}}, "0", 28);
    experience.expSlider =
        &slider(engine, "Progress", line, {{0.5f, 0.5f}, {0.5f, 0.5f}, {400, 18}, {-10, 0}});
    experience.expText = &ui::label(
        engine, "Points", line, {{1.0f, 0.5f}, {1.0f, 0.5f}, {240, 36}, {-120, 0}}, "EXP 0", 24);
}

void buildPausePanel(engine::Engine& engine, engine::Entity& canvas, engine::Entity& gameplay,
                     KV_GamePlayHandler& controller) {
    auto& backdrop = ui::panel(engine, "PauseBackdrop", gameplay, ui::kFill, kShade).entity();
    backdrop.setActive(false);
    auto& buttons = ui::element(engine, "PauseButtons", gameplay, ui::kFill);
    buttons.setActive(false);
    auto& options = ui::element(engine, "Options", gameplay, ui::kFill);
    options.setActive(false);
    buildSettingsBox(engine, options);

    auto& handler = engine.createEntity("PauseHandler", &canvas).addComponent<KV_OptionsHandler>();
    handler.pausedMenu = &backdrop;
    handler.pausedButtons = &buttons;
    handler.optionsMenu = &options;
    auto forward = [&handler](void (KV_OptionsHandler::*action)()) {
        return ui::whileAlive(handler, [action](KV_OptionsHandler& h) { (h.*action)(); });
    };
    ui::label(engine, "Title", buttons, {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 90}, {0, 230}}, "PAUSED",
              64);
    // Two columns, so the lowest button stays well above the race's bottom banner.
    auto at = [](float x, float y) { return Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {360, 70}, {x, y}}; };
    ui::button(engine, "Resume", buttons, at(-200, 110), "RESUME",
               forward(&KV_OptionsHandler::ResumeGame));
    ui::button(engine, "Restart", buttons, at(-200, 20), "RESTART",
               forward(&KV_OptionsHandler::RestartGame));
    ui::button(engine, "MainMenu", buttons, at(-200, -70), "MAIN MENU",
               forward(&KV_OptionsHandler::MainMenu));
    ui::button(engine, "Home", buttons, at(-200, -160), "HOME",
               forward(&KV_OptionsHandler::_MainMenuFormPause));
    ui::button(engine, "Camera", buttons, at(200, 110), "CAMERA",
               forward(&KV_OptionsHandler::ChangeCamera));
    ui::button(engine, "OptionsButton", buttons, at(200, 20), "OPTIONS",
               ui::whileAlive(handler, [](KV_OptionsHandler& h) { h.OptionsMenu(true); }));
    ui::button(engine, "ShowAd", buttons, at(200, -70), "WATCH AN AD",
               ui::whileAlive(controller, [](KV_GamePlayHandler& c) { c.ShowAd(); }));
    // Bottom left, clear of the banner at the bottom centre.
    ui::button(engine, "Back", options, {{0.0f, 0.0f}, {0.0f, 0.0f}, {180, 64}, {110, 50}}, "BACK",
               ui::whileAlive(handler, [](KV_OptionsHandler& h) { h.OptionsMenu(false); }));
}

/// The bottom row: the two advert rewards, then the ways out; the row sits above the banner.
QM_ReklamDestekGame& buildResultButtons(engine::Engine& engine, engine::Entity& content,
                                        KV_GamePlayHandler& controller) {
    auto& rewards = content.addComponent<QM_ReklamDestekGame>();
    rewards.player = &controller.entity();
    // High enough for the advert rewards' two lines; the four read at one size.
    auto at = [](float x) { return Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {290, 68}, {x, 165}}; };
    auto& coins =
        ui::button(engine, "Get500Coins", content, at(-465), "+500 COINS (AD)",
                   ui::whileAlive(rewards, [](QM_ReklamDestekGame& r) { r.Get500Coins(); }));
    auto& doubled = ui::button(
        engine, "DoubleWinnings", content, at(-155), "DOUBLE WINNINGS (AD)",
        ui::whileAlive(rewards, [](QM_ReklamDestekGame& r) { r.WatchForDoubleWinnings(); }));
    rewards.x2bttn = &doubled.entity();
    rewards.advertControls = {&coins.entity(), &doubled.entity()};
    auto& mainMenu =
        ui::button(engine, "MainMenu", content, at(155), "MAIN MENU",
                   ui::whileAlive(controller, [](KV_GamePlayHandler& c) { c.MainMenu(); }));
    auto& restart =
        ui::button(engine, "Restart", content, at(465), "RESTART",
                   ui::whileAlive(controller, [](KV_GamePlayHandler& c) { c.RestartGame(); }));
    for (engine::Button* button : {&mainMenu, &restart}) {
        button->addListener(
            ui::whileAlive(rewards, [](QM_ReklamDestekGame& r) { r.FinalInterstitial(); }));
    }
    for (engine::Button* button : {&coins, &doubled, &mainMenu, &restart}) {
        button->entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(24);
    }
    return rewards;
}

void buildGameOverPanel(engine::Engine& engine, engine::Entity& canvas,
                        KV_GamePlayHandler& controller) {
    auto& gameOver = ui::element(engine, "GameOver", canvas, ui::kFill);
    controller.gameoverCanvas = &gameOver;
    auto& results = gameOver.addComponent<KV_GameOverPanel>();
    auto& experience = gameOver.addComponent<QM_ExpSystem>();
    auto& content = ui::element(engine, "Content", gameOver, ui::kFill);
    content.setActive(false);
    results.content = &content;
    ui::panel(engine, "Backdrop", content, ui::kFill, kShade);
    controller.gameovertext =
        &ui::label(engine, "Title", content, {{0.5f, 1.0f}, {0.5f, 1.0f}, {900, 84}, {0, -53}},
                   "RACE OVER", 72);
    // Only a duel fills it: both players' figures and the winner, clear of the header below by
    // the gap between rows. The outcome lives on the canvas, which is active from the start, so
    // it hears the run end.
    auto& duel = canvas.addComponent<DuelOutcome>();
    duel.result = &ui::label(engine, "DuelResult", content,
                             {{0.5f, 1.0f}, {0.5f, 1.0f}, {1240, 24}, {0, -107}}, "", 22);
    duel.result->setBestFit(14);  // two long names and the longer languages stay on one line
    auto& rewards = buildResultButtons(engine, content, controller);
    buildResultRows(engine, content, results);
    buildExperience(engine, content, experience);
    // Built last, so the confirmation lies above the rows.
    rewards.OkPanel = &menu::popup(engine, content, "DoubledOk", "WINNINGS DOUBLED");
    rewards.AdNotReadyPanel =
        &menu::popup(engine, content, "AdNotReady", "NO ADVERT READY YET, TRY AGAIN SOON");
}

}  // namespace

RaceUi buildRaceUi(engine::Engine& engine, KV_GamePlayHandler& controller) {
    auto& canvas = ui::canvas(engine, "Canvas");
    canvas.addComponent<racing::KV_ImageEffects>();
    auto& gameplay = ui::element(engine, "Gameplay", canvas, ui::kFill);
    auto& display = gameplay.addComponent<RaceDashboardDisplay>();
    gameplay.setActive(false);
    controller.gameplayCanvas = &gameplay;
    ui::button(engine, "Pause", gameplay, {{1.0f, 1.0f}, {1.0f, 1.0f}, {120, 70}, {-80, -50}}, "II",
               ui::whileAlive(controller, [](KV_GamePlayHandler& c) { c.Paused(); }));
    buildHud(engine, gameplay, display);
    auto& scores =
        ui::element(engine, "Scores", gameplay, {{0.5f, 0.5f}, {0.5f, 0.5f}, {700, 160}, {0, 40}});
    RaceUi built;
    built.scores = &scores.addComponent<racing::KV_DynamicScoreDisplayer>();
    buildPausePanel(engine, canvas, gameplay, controller);
    buildGameOverPanel(engine, canvas, controller);
    return built;
}

}  // namespace game
