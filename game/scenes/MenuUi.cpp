/*
 * Builds the menu's whole canvas and fills the handler's and the level system's fields with the
 * labels, buttons and panels they work on. buildMenuUi runs the builders in an order that matters:
 * the main menu's button row is built after the panels it opens, because it takes their pointers
 * from the handler straight away. Most other buttons read their target from the handler at the
 * click, so they may be built before it. Later children of the canvas draw over earlier ones,
 * which is why the popups and the loading screen come last.
 */
#include "game/scenes/MenuUi.hpp"

#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "game/scenes/AccountUi.hpp"
#include "game/scenes/CareerPanel.hpp"
#include "game/scenes/CoinsPanel.hpp"
#include "game/scenes/CreditsPanel.hpp"
#include "game/scenes/DuelPanel.hpp"
#include "game/scenes/FreeRideCard.hpp"
#include "game/scenes/LuckyWheelPanel.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ModShopPanel.hpp"
#include "game/scenes/OptionsPanel.hpp"
#include "game/scenes/UiBuilder.hpp"

namespace game {
namespace {

using ui::Place;
using namespace menu;

// The labels for changing figures are stored in menu and levels; the captions are fixed text, so
// their references are dropped.
void buildTopBar(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu,
                 QM_ExpSystem& levels) {
    engine::Image& bar = ui::panel(
        engine, "TopBar", canvas,
        {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, kTopBarHeight}, {0, -kTopBarHeight * 0.5f}}, kBar);
    auto& top = bar.entity();
    // left and right are templates whose x and width each slot replaces. A slot's x is its centre,
    // measured from the bar's left edge when positive and from its right edge when negative:
    // Currency at 190 with width 130 covers 125 to 255, starting where the COINS caption (15 to
    // 125) ends.
    const Place left{{0.0f, 0.5f}, {0.0f, 0.5f}, {110, 48}, {0, 0}};
    const Place right{{1.0f, 0.5f}, {1.0f, 0.5f}, {80, 48}, {0, 0}};
    // Each label keeps the caption inset inside its slot and shrinks rather than leave it, so a
    // longer word or a larger text size does not run up to its neighbour.
    auto slot = [&engine, &top](const char* name, Place place, float x, float width,
                                const char* text, int fontSize) -> engine::Text& {
        // place is a copy, so the template passed in stays as it was for the next slot.
        place.position.x = x;
        place.size.x = width;
        engine::Text& label = ui::label(engine, name, top, ui::inset(place), text, fontSize);
        label.setBestFit(ui::kCaptionMinFont);
        return label;
    };
    slot("CoinsCaption", left, 70, 110, "COINS", 22);
    menu.currency = &slot("Currency", left, 190, 130, "0", 30);
    slot("TokensCaption", left, 330, 120, "TOKENS", 22);
    menu.token = &slot("Token", left, 430, 80, "0", 30);
    // Clear of SIGN IN on the left and of the experience bar on the right.
    slot("LevelCaption", right, -453, 92, "LVL", 22);
    levels.expLvlText = &slot("Level", right, -377, 60, "0", 30);
    // The bar and the text below share the centre -200 and the width 300, and are stacked: the
    // text covers -4 to 24 about the top bar's middle line, the slider -21 to -7.
    levels.expSlider =
        &slider(engine, "ExpBar", top, {{1.0f, 0.5f}, {1.0f, 0.5f}, {300, 14}, {-200, -14}});
    levels.expText = &ui::label(engine, "Exp", top,
                                {{1.0f, 0.5f}, {1.0f, 0.5f}, {300, 28}, {-200, 10}}, "EXP 0/0", 20);
}

void buildMainMenu(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu) {
    auto& main = menuPanel(engine, "MainMenu", canvas);
    // menuPanel hides each panel it makes, so the first screen has to be switched on here.
    main.setActive(true);
    menu.mainMenu = &main;
}

/// The main menu's buttons, once every panel they open exists.
void buildMainMenuButtons(engine::Engine& engine, KV_MainMenuHandler& menu,
                          engine::Entity& duelMenu) {
    // buildMainMenu must have run, since its panel is dereferenced without a check.
    engine::Entity& main = *menu.mainMenu.get();
    // The pointers are read now and dereferenced in the loop below, so each of these fields must
    // already be set. A new entry needs its panel built before this function is called.
    const std::array<std::pair<const char*, engine::Entity*>, 6> row{{
        {"RACE", menu.sceneSelectionMenu.get()},
        {"GARAGE", menu.garageMenu.get()},
        {"CAREER", menu.carrierMenu.get()},
        {"DUEL", &duelMenu},
        {"WHEEL", menu.LuckyWheelMenu.get()},
        {"COINS", menu.getCoinsMenu.get()},
    }};
    // Entity names, matched to row by position, so both arrays must keep the same order and
    // length. "Race" is also looked up by name after the loop.
    const std::array<const char*, 6> rowNames{"Race", "Garage", "Career", "Duel", "Wheel", "Coins"};
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The centres run from -500 to 500 in steps of 200; with buttons 180 wide that leaves gaps
        // of 20.
        const float x = -500.0f + 200.0f * static_cast<float>(i);
        ui::button(engine, rowNames[i], main, {{0.5f, 0.0f}, {0.5f, 0.0f}, {180, 70}, {x, 60}},
                   row[i].first, opens(menu, *row[i].second));
    }
    // The best scores are read when the mode list opens.
    main.findChild("Race")->getComponent<engine::Button>()->addListener(
        ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.BestScores(); }));

    using Action = void (*)(KV_MainMenuHandler&);
    // These lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Action; one with a capture would not compile here.
    const std::array<std::tuple<const char*, const char*, Action>, 6> column{{
        {"Options", "OPTIONS", [](KV_MainMenuHandler& m) { m.EnableMenu(m.optionsMenu.get()); }},
        {"Credits", "CREDITS", [](KV_MainMenuHandler& m) { m.EnableMenu(m.creditsMenu.get()); }},
        {"RateUs", "RATE US", [](KV_MainMenuHandler& m) { m._Rateus(); }},
        {"RateApp", "RATE APP", [](KV_MainMenuHandler& m) { m.rateApp(); }},
        {"MoreGames", "MORE GAMES", [](KV_MainMenuHandler& m) { m._MoreGames(); }},
        {"Quit", "QUIT", [](KV_MainMenuHandler& m) { m.QuitGame(); }},
    }};
    for (std::size_t i = 0; i < column.size(); ++i) {
        // Counted down from the panel's top edge: -60, -120 and so on to -360. The buttons are 48
        // high, so 12 stays free between two of them.
        const float y = -60.0f - 60.0f * static_cast<float>(i);
        auto& shown =
            ui::button(engine, std::get<0>(column[i]), main,
                       {{1.0f, 1.0f}, {1.0f, 1.0f}, {200, 48}, {-120, y}}, std::get<1>(column[i]),
                       ui::whileAlive(menu, std::get<2>(column[i])));
        // ui::button puts its caption in a child called "Text"; the lookup relies on that name.
        shown.entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(22);
    }
}

// Two rows 50 high, centred 28 above and 28 below the card's middle, leave 6 between them. Both
// use the same column positions, so the captions, values and marks line up.
void buildCarInfo(engine::Engine& engine, engine::Entity& list, KV_MainMenuHandler& menu) {
    engine::Image& info = ui::panel(engine, "CarInfo", list,
                                    {{0.5f, 0.0f}, {0.5f, 0.0f}, {440, 120}, {0, 90}}, kCard);
    auto& row = ui::element(engine, "PriceRow", info.entity(),
                            {{0.0f, 0.5f}, {1.0f, 0.5f}, {0, 50}, {0, 28}});
    ui::label(engine, "Caption", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {140, 44}, {90, 0}}, "PRICE",
              24);
    menu.carPrice = &ui::label(engine, "Price", row,
                               {{0.0f, 0.5f}, {0.0f, 0.5f}, {180, 44}, {260, 0}}, "0 C", 30);
    // The OK and X marks sit on the same spot, as they do in the level row, so only one of each
    // pair should be active at a time. Both are created active here; the handler gets both to
    // switch between.
    menu.carCoinYes = &mark(engine, "CoinYes", row, 390, kYes, "OK");
    menu.carCoinNo = &mark(engine, "CoinNo", row, 390, kNo, "X");
    auto& level = ui::element(engine, "LevelRow", info.entity(),
                              {{0.0f, 0.5f}, {1.0f, 0.5f}, {0, 50}, {0, -28}});
    ui::label(engine, "Caption", level, {{0.0f, 0.5f}, {0.0f, 0.5f}, {140, 44}, {90, 0}}, "LEVEL",
              24);
    menu.carExp = &ui::label(engine, "Exp", level,
                             {{0.0f, 0.5f}, {0.0f, 0.5f}, {180, 44}, {260, 0}}, "0 LVL", 30);
    menu.carExpYes = &mark(engine, "ExpYes", level, 390, kYes, "OK");
    menu.carExpNo = &mark(engine, "ExpNo", level, 390, kNo, "X");
}

void buildCarSelection(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu) {
    auto& list = menuPanel(engine, "CarSelection", canvas);
    menu.carSelectionMenu = &list;
    ui::button(engine, "Previous", list, {{0.0f, 0.5f}, {0.0f, 0.5f}, {100, 120}, {90, 20}}, "<",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.NegativeCarIndex(); }));
    ui::button(engine, "Next", list, {{1.0f, 0.5f}, {1.0f, 0.5f}, {100, 120}, {-90, 20}}, ">",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.PositiveCarIndex(); }));
    buildCarInfo(engine, list, menu);
    // The info card ends 150 above the panel's bottom edge and this tag starts at 162, so they do
    // not touch.
    engine::Image& lock = ui::panel(engine, "CarLock", list,
                                    {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 46}, {0, 185}}, kLock);
    ui::caption(engine, lock.entity(), "LOCKED", 26);
    menu.carLock = &lock.entity();
    // Buy and Select share one place, so only one of them should be active at a time.
    menu.buyCarButton =
        &ui::button(engine, "Buy", list, {{1.0f, 0.0f}, {1.0f, 0.0f}, {220, 70}, {-150, 60}}, "BUY",
                    ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.BuyCar(); }))
             .entity();
    menu.selectCarButton =
        &ui::button(engine, "Select", list, {{1.0f, 0.0f}, {1.0f, 0.0f}, {220, 70}, {-150, 60}},
                    "SELECT", ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.SelectCar(); }))
             .entity();
    // An element of its own around the button, stored in the handler, so the button is shown or
    // hidden with it. It covers 110 to 180 above the bottom edge, clear of Buy and Select, which
    // end at 95.
    auto& mods = ui::element(engine, "ModCarPanel", list,
                             {{1.0f, 0.0f}, {1.0f, 0.0f}, {220, 70}, {-150, 145}});
    menu.modCarPanel = &mods;
    // The target is read at the click, so it does not matter that the mod shop is built after this
    // panel.
    ui::button(engine, "Mods", mods, ui::kFill, "MODS",
               ui::whileAlive(
                   menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.modsSelectionMenu.get()); }));
    ui::button(engine, "Back", list, kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
}

/// One mode's card: its name and its best score; its start buttons go between them.
engine::Entity& modeCard(engine::Engine& engine, engine::Entity& parent, const std::string& name,
                         const std::string& title, float x, engine::Ref<engine::Text>& bestScore) {
    // Measured down from the card's top edge, the title takes 15 to 65 and the score 155 to 225.
    // The start buttons have to fit in between; kPlayButton takes 78 to 142.
    engine::Image& card =
        ui::panel(engine, name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {236, 280}, {x, 10}}, kCard);
    ui::label(engine, "Title", card.entity(),
              ui::inset({{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 50}, {0, -40}}), title, 24)
        .setBestFit(16);
    // bestScore refers to the handler's own field for this mode, so storing the label here is what
    // connects the card to its score.
    bestScore = &ui::label(engine, "BestScore", card.entity(),
                           {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 70}, {0, -190}}, "BEST SCORE\n0", 22);
    return card.entity();
}

// Anchored to the top of the card like the title and the score, so the three keep their distances
// if the card's height changes.
constexpr Place kPlayButton{{0.5f, 1.0f}, {0.5f, 1.0f}, {220, 64}, {0, -110}};

// modeIndex is what SelectMode receives at the click. The callers pass 0, 1 and 3; the card
// between them starts through TimeAttackDistance instead.
void plainModeCard(engine::Engine& engine, engine::Entity& parent, KV_MainMenuHandler& menu,
                   const std::string& name, const std::string& title, int modeIndex, float x,
                   engine::Ref<engine::Text>& bestScore) {
    auto& card = modeCard(engine, parent, name, title, x, bestScore);
    ui::button(
        engine, "Play", card, kPlayButton, "PLAY",
        ui::whileAlive(menu, [modeIndex](KV_MainMenuHandler& m) { m.SelectMode(modeIndex); }));
}

// A space that never breaks a line, between a figure and its unit.
constexpr const char* kNoBreakSpace = "\u00A0";

/// A time attack is started by its distance: a plain start of the mode would keep the last
/// race's clock, which a fresh profile does not have.
void timeAttackCard(engine::Engine& engine, engine::Entity& parent, KV_MainMenuHandler& menu,
                    float x) {
    auto& card = modeCard(engine, parent, "TimeAttack", "TIME ATTACK", x, menu.bestScoreTimeLeft);
    const std::array<int, 3> distances{2000, 5000, 10000};
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // Copied into the click handler and also used for the entity name and the caption: 2000
        // gives "Distance2000" and 2 KM. The caption divides whole numbers, so a distance that is
        // not a multiple of 1000 would be shown rounded down.
        const int distance = distances[i];
        Place place = kPlayButton;
        place.size = {70, 64};
        // Centres at -76, 0 and 76 with a width of 70 leave gaps of 6. The three buttons span 222
        // of the card's 236, so a fourth would need narrower ones.
        place.position.x = -76.0f + 76.0f * static_cast<float>(i);
        auto& pick = ui::button(engine, "Distance" + std::to_string(distance), card, place,
                                std::to_string(distance / 1000) + kNoBreakSpace + "KM",
                                ui::whileAlive(menu, [distance](KV_MainMenuHandler& m) {
                                    m.TimeAttackDistance(distance);
                                }));
        // Small enough that "10 KM" fits like its two neighbours; at a larger text size the
        // caption is drawn no larger than fits, since a figure never parts from its unit.
        pick.entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(18);
    }
}

// The five cards are centred 250 apart, from -500 to 500. At 236 wide they leave gaps of 14 and
// span 1236 in all, so a wider card or a sixth one means new positions for the rest.
void buildSceneSelection(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu) {
    auto& modes = menuPanel(engine, "SceneSelection", canvas);
    menu.sceneSelectionMenu = &modes;
    ui::label(engine, "Title", modes, {{0.5f, 1.0f}, {0.5f, 1.0f}, {600, 60}, {0, -90}},
              "SELECT MODE", 40);
    plainModeCard(engine, modes, menu, "OneWay", "ONE WAY", 0, -500, menu.bestScoreOneWay);
    plainModeCard(engine, modes, menu, "TwoWay", "TWO WAY", 1, -250, menu.bestScoreTwoWay);
    timeAttackCard(engine, modes, menu, 0);
    plainModeCard(engine, modes, menu, "Bomb", "ESCAPE", 3, 250, menu.bestScoreBomb);
    buildFreeRideCard(engine, modes, menu, 500);
    ui::button(engine, "Back", modes, kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
}

void buildGarageMenu(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu) {
    auto& garage = titledPanel(engine, menu, canvas, "Garage", "GARAGE");
    menu.garageMenu = &garage;
    // titledPanel names its box "Box", and the result is dereferenced unchecked, so the two names
    // must stay the same. The buttons go into the box to be placed from its centre.
    auto& box = *garage.findChild("Box");
    ui::button(engine, "Cars", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 80}, {-170, -20}}, "CARS",
               ui::whileAlive(
                   menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.carSelectionMenu.get()); }));
    ui::button(engine, "Mods", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 80}, {170, -20}}, "MODS",
               ui::whileAlive(
                   menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.modsSelectionMenu.get()); }));
}

// Fills the whole canvas, top bar included, with an opaque colour. The title and the bar are its
// children, so activating the one stored entity shows everything.
void buildLoadingScreen(engine::Engine& engine, engine::Entity& canvas, KV_MainMenuHandler& menu) {
    engine::Image& screen = ui::panel(engine, "Loading", canvas, ui::kFill, kLoading);
    ui::label(engine, "Title", screen.entity(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 80}, {0, 50}},
              "LOADING", 48);
    // The handler gets the slider itself, so progress is shown by setting its value.
    menu.loadingBar = &slider(engine, "LoadingBar", screen.entity(),
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {600, 24}, {0, -30}});
    menu.loadingScreen = &screen.entity();
    screen.entity().setActive(false);
}

}  // namespace

void buildMenuUi(engine::Engine& engine, KV_MainMenuHandler& menu, QM_ExpSystem& levels) {
    auto& canvas = ui::canvas(engine, "Canvas");
    buildTopBar(engine, canvas, menu, levels);
    // A child of the canvas and not of a panel, so the name does not vanish when the menu switches
    // panels. It is centred 104 below the canvas top, which leaves 10 between it and the top bar.
    menu.carName =
        &ui::label(engine, "CarName", canvas,
                   {{0.5f, 1.0f}, {0.5f, 1.0f}, {600, 60}, {0, -kTopBarHeight - 40}}, "", 40);
    buildMainMenu(engine, canvas, menu);
    buildCarSelection(engine, canvas, menu);
    buildModShopPanel(engine, canvas, menu);
    buildSceneSelection(engine, canvas, menu);
    buildGarageMenu(engine, canvas, menu);
    buildOptionsPanel(engine, canvas, menu);
    buildCreditsPanel(engine, canvas, menu);
    buildCareerPanel(engine, canvas, menu);
    buildLuckyWheelPanel(engine, canvas, menu);
    buildCoinsPanel(engine, canvas, menu);
    buildAccountUi(engine, canvas);
    auto& duel = buildDuelPanel(engine, canvas, menu);
    // Has to follow the panel builders above. The duel panel is passed in by reference, while the
    // others are found through the handler.
    buildMainMenuButtons(engine, menu, duel);
    // The popups are children of the canvas, built after the panels so that they draw over
    // whichever one is open.
    menu.buyCarOkPanel = &popup(engine, canvas, "BuyCarOk", "CAR PURCHASED");
    menu.enoughMoneyPanel = &popup(engine, canvas, "EnoughMoney", "NOT ENOUGH COINS");
    menu.enoughLvlPanel = &popup(engine, canvas, "EnoughLevel", "LEVEL TOO LOW");
    // Built last so that it covers the popups too.
    buildLoadingScreen(engine, canvas, menu);
}

}  // namespace game
