/*
 * Builds the free ride card: two choosers, for traffic and road, and a PLAY button. A
 * FreeRideChoice on the card holds the state; the arrows step it by -1 or 1, and it is given the
 * value labels to fill. The road names are loaded into it before the choosers are made.
 */
#include "game/scenes/FreeRideCard.hpp"

#include <cctype>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/FreeRideChoice.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/RaceSceneLayout.hpp"

namespace game {
namespace {

using ui::Place;

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values other than EOF, which a plain char can hold.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

/// A caption over a value between "<" and ">", `y` below the card's top.
engine::Text& chooser(engine::Engine& engine, engine::Entity& card, FreeRideChoice& choice,
                      const std::string& name, const std::string& caption, float y,
                      void (FreeRideChoice::*step)(int)) {
    auto& row = ui::element(engine, name, card, {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 56}, {0, y}});
    ui::label(engine, "Caption", row, {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 20}, {0, -10}}, caption, 16);
    for (const int direction : {-1, 1}) {
        // Each arrow captures the step method and its own direction, so one lambda serves both
        // choosers. The arrows mirror each other: centred 20 units from their edge and 32 wide,
        // they end 36 units in.
        auto& arrow = ui::button(
            engine, direction < 0 ? "Less" : "More", row,
            {{direction < 0 ? 0.0f : 1.0f, 0.0f},
             {direction < 0 ? 0.0f : 1.0f, 0.0f},
             {32, 34},
             {direction < 0 ? 20.0f : -20.0f, 17}},
            direction < 0 ? "<" : ">",
            ui::whileAlive(choice, [step, direction](FreeRideChoice& c) { (c.*step)(direction); }));
        engine::Entity& sign = *arrow.entity().findChild("Text");
        sign.getComponent<engine::Text>()->setFontSize(20);
        // A single sign on a narrow arrow: the side insets would squeeze it small.
        sign.getComponent<engine::RectTransform>()->setSizeDelta(
            {0.0f, -2.0f * ui::kCaptionHeadroom});
    }
    // Between the arrows and clear of them, up to the caption: a long road name breaks in two
    // lines before it shrinks.
    engine::Text& value = ui::label(
        engine, "Value", row, ui::inset({{0.5f, 0.0f}, {0.5f, 0.0f}, {164, 36}, {0, 18}}), "", 14);
    value.setBestFit(10);
    return value;
}

}  // namespace

void buildFreeRideCard(engine::Engine& engine, engine::Entity& modes, KV_MainMenuHandler& menu,
                       float x) {
    engine::Image& card = ui::panel(engine, "FreeRide", modes,
                                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {236, 280}, {x, 10}}, menu::kCard);
    auto& choice = card.entity().addComponent<FreeRideChoice>();
    choice.menu = &menu;
    // The last scene is included. Names are added in scene order, so entry 0 belongs to
    // kFirstRaceScene and entry i to kFirstRaceScene + i.
    for (int scene = kFirstRaceScene; scene <= kLastRaceScene; ++scene) {
        choice.sceneNames.push_back(upper(raceSceneLayout(scene).name));
    }
    ui::label(engine, "Title", card.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 50}, {0, -40}}), "FREE RIDE", 24)
        .setBestFit(16);
    // The choosers are 56 high and 60 apart, at -95 and -155, which leaves 4 units between them.
    choice.trafficText = &chooser(engine, card.entity(), choice, "Traffic", "TRAFFIC", -95,
                                  &FreeRideChoice::StepTraffic);
    choice.sceneText =
        &chooser(engine, card.entity(), choice, "Road", "ROAD", -155, &FreeRideChoice::StepScene);
    ui::button(engine, "Play", card.entity(), {{0.5f, 1.0f}, {0.5f, 1.0f}, {200, 56}, {0, -230}},
               "PLAY", ui::whileAlive(choice, [](FreeRideChoice& c) { c.Play(); }));
}

}  // namespace game
