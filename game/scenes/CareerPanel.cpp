/*
 * Builds the career board: a scrolling list of mission rows on the left and a card on the right
 * for the mission that is selected. The card comes first, because each row's QM_CarrierLevel is
 * handed pointers to the card's texts, its START button and the list's marker. A click on a row
 * calls missionSelected on that row's own entry, which holds the mission's figures and those
 * shared pointers. START goes another way, through a QM_CarrierStart on the button that knows the
 * menu's entity. Board only carries the pointers from one builder to the next.
 */
#include "game/scenes/CareerPanel.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollList.hpp"
#include "engine/ui/Text.hpp"
#include "game/career/CareerBoardView.hpp"
#include "game/career/CareerMissions.hpp"
#include "game/career/QM_CarrierLevel.hpp"
#include "game/career/QM_CarrierStart.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {
namespace {

using ui::Place;

constexpr float kRowHeight = 60.0f;
// One row plus the gap to the next: 60 + 8. The marker is a full step tall, so it shows 4 units
// above and below the row it frames.
constexpr float kRowStep = 68.0f;
constexpr float kRowWidth = 440.0f;
// Sets the height of the list's window: 7 * 68 = 476, which is also the fixed height of the
// details card.
constexpr int kRowsInView = 7;
constexpr engine::Color kLockedColor{0.16f, 0.16f, 0.19f, 0.95f};
constexpr engine::Color kAvailableColor{0.13f, 0.2f, 0.34f, 0.95f};
constexpr engine::Color kSelectedColor{0.32f, 0.2f, 0.08f, 0.95f};
constexpr engine::Color kDimText{0.55f, 0.55f, 0.6f, 1.0f};

/// The board's labels and controls that every entry fills when it is selected.
struct Board {
    engine::Text* number = nullptr;
    engine::Text* title = nullptr;
    std::array<engine::Text*, 4> info{};
    engine::Entity* marker = nullptr;
    engine::Entity* start = nullptr;
};

engine::Text& leftLabel(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                        const Place& place, const std::string& text, int size) {
    engine::Text& shown = ui::label(engine, name, parent, place, text, size);
    shown.setAlignment(engine::TextAlignment::MiddleLeft);
    return shown;
}

// Both tags of a row take the same place, 4 units from its right edge, so they would cover each
// other if shown together. They start hidden, and the name they are given comes from
// QM_CarrierLevel's constants, so the two sides agree on it.
void tag(engine::Engine& engine, engine::Entity& row, std::string_view name,
         const engine::Color& color, const std::string& text) {
    engine::Image& badge = ui::panel(engine, std::string(name), row,
                                     {{1.0f, 0.5f}, {1.0f, 0.5f}, {104, 30}, {-56, 0}}, color);
    ui::label(engine, "Text", badge.entity(), ui::kCaption, text, 16).setBestFit(11);
    badge.entity().setActive(false);
}

/// One mission's row: its three looks first (locked, selected, available), then its number,
/// kind and name, and the tags of the newest and won missions.
void missionRow(engine::Engine& engine, engine::Entity& list, const CareerMission& mission,
                int index, const Board& board) {
    // Rows hang from the top of the list, and y falls as the index grows: the centres lie at -34,
    // -102, -170 and so on. The half step puts the first row's centre in the middle of its step
    // instead of on the list's edge.
    const float y = -0.5f * kRowStep - kRowStep * static_cast<float>(index);
    // The face is fully transparent; the visible background comes from the three panels below. The
    // name counts from 1, as the number on the row does.
    engine::Image& face = ui::panel(engine, "Mission" + std::to_string(index + 1), list,
                                    {{0.5f, 1.0f}, {0.5f, 1.0f}, {kRowWidth, kRowHeight}, {0, y}},
                                    {0.0f, 0.0f, 0.0f, 0.0f});
    engine::Entity& row = face.entity();
    // The three looks fill the same area and come before the number and texts, so those lie on
    // top. All three are left active here, unlike the tags: this builder doesn't choose between
    // them.
    engine::Image& locked = ui::panel(engine, "Locked", row, ui::kFill, kLockedColor);
    ui::label(engine, "Text", locked.entity(), {{1.0f, 0.5f}, {1.0f, 0.5f}, {110, 40}, {-70, 0}},
              "LOCKED", 20)
        .setColor(kDimText);
    ui::panel(engine, "Selected", row, ui::kFill, kSelectedColor);
    ui::panel(engine, "Available", row, ui::kFill, kAvailableColor);
    ui::label(engine, "Number", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {56, 50}, {34, 0}},
              std::to_string(index + 1), 30);
    // Spans 70 to 326 of the row's 440 units. The number ends at 62 and the tags begin at 332, so
    // neither is overlapped.
    leftLabel(engine, "Kind", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {256, 26}, {198, 12}},
              mission.missionTitle, 20)
        .setColor(menu::kAccent);
    leftLabel(engine, "Name", row, {{0.0f, 0.5f}, {0.0f, 0.5f}, {256, 28}, {198, -13}},
              mission.name, 22);
    tag(engine, row, QM_CarrierLevel::kNewTag, menu::kAccent, "NEW");
    tag(engine, row, QM_CarrierLevel::kWonTag, menu::kYes, "WON");

    // Every row has an entry of its own, but the texts, marker and START button it points to are
    // the same for all rows. Selecting another mission therefore overwrites the card instead of
    // switching between cards.
    auto& entry = row.addComponent<QM_CarrierLevel>();
    entry.missionTitle = mission.missionTitle;
    entry.missionNoText = board.number;
    entry.missionTitleText = board.title;
    // Runs over the board's four lines, so the entry's infoText needs at least as many slots.
    for (std::size_t line = 0; line < board.info.size(); ++line) {
        entry.infoText[line] = board.info[line];
    }
    entry.info = mission.info;
    entry.selectedIcon = board.marker;
    entry.startButton = board.start;
    entry.timeAttackDistance = mission.timeAttackDistance;
    entry.timeAttackTime = mission.timeAttackTime;
    entry.escapeDistance = mission.escapeDistance;
    entry.escapeMinSpeed = mission.escapeMinSpeed;
    entry.comboPiece = mission.comboPiece;
    entry.comboTime = mission.comboTime;
    entry.isOneWay = mission.isOneWay;
    entry.coin = mission.coin;
    row.addComponent<engine::Button>().addListener(
        ui::whileAlive(entry, [](QM_CarrierLevel& e) { e.missionSelected(); }));
}

/// The selected mission's card: number, kind, four description lines and START.
Board buildDetails(engine::Engine& engine, engine::Entity& panel, KV_MainMenuHandler& menu) {
    engine::Image& card =
        ui::panel(engine, "Details", panel, {{1.0f, 1.0f}, {1.0f, 1.0f}, {640, 476}, {-380, -312}},
                  menu::kPanel);
    engine::Entity& box = card.entity();
    Board board;
    ui::label(engine, "MissionCaption", box, {{0.0f, 1.0f}, {0.0f, 1.0f}, {160, 30}, {110, -36}},
              "MISSION", 22)
        .setColor(kDimText);
    board.number = &ui::label(engine, "MissionNo", box,
                              {{0.0f, 1.0f}, {0.0f, 1.0f}, {160, 70}, {110, -86}}, "1", 60);
    // Stretched across the card, so the negative width is taken off the card's: 640 - 230 = 410.
    // Moved right by 105, the title starts at 220, clear of the mission number that ends at 190.
    board.title = &leftLabel(engine, "MissionTitle", box,
                             {{0.0f, 1.0f}, {1.0f, 1.0f}, {-230, 60}, {105, -70}}, "", 40);
    board.title->setColor(menu::kAccent);
    for (std::size_t line = 0; line < board.info.size(); ++line) {
        // The four lines are 52 apart and 44 high: y is -160, -212, -264 and -316. The last one is
        // set larger and in its own colour.
        const float y = -160.0f - 52.0f * static_cast<float>(line);
        board.info[line] =
            &leftLabel(engine, "Info" + std::to_string(line), box,
                       {{0.0f, 1.0f}, {1.0f, 1.0f}, {-60, 44}, {0, y}}, "", line == 3 ? 26 : 24);
        // The missions' lines differ in length, and some languages say them at length: a
        // long one is drawn smaller rather than wrapped onto the line below.
        board.info[line]->setBestFit(18);
    }
    board.info[3]->setColor(menu::kYes);
    // Starts with an empty action, because the launcher lives on the button's entity and can only
    // be added once the button exists. The real listener is attached below.
    engine::Button& start = ui::button(
        engine, "Start", box, {{0.5f, 0.0f}, {0.5f, 0.0f}, {260, 70}, {0, 60}}, "START", [] {});
    auto& launcher = start.entity().addComponent<QM_CarrierStart>();
    launcher.Handler = &menu.entity();
    start.addListener(ui::whileAlive(launcher, [](QM_CarrierStart& s) { s.StartCarrier(); }));
    board.start = &start.entity();
    return board;
}

}  // namespace

engine::Entity& buildCareerPanel(engine::Engine& engine, engine::Entity& canvas,
                                 KV_MainMenuHandler& menu) {
    auto& panel = menu::menuPanel(engine, "Career", canvas);
    menu.carrierMenu = &panel;
    ui::label(engine, "Title", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {440, 50}, {260, -30}}, "CAREER",
              36);
    // Each row sits in the middle of its step, so the marker framing it fits in the list too.
    const float listHeight = kRowStep * kRowsInView;
    // 20 units larger than the view both ways, which leaves a margin of 10 on each side. The
    // scroll track uses the right one.
    engine::Image& frame = ui::panel(engine, "List", panel,
                                     {{0.0f, 1.0f},
                                      {0.0f, 1.0f},
                                      {kRowWidth + 20, listHeight + 20},
                                      {260, -84 - 0.5f * listHeight}},
                                     menu::kBar);
    auto& view = ui::element(engine, "View", frame.entity(),
                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {kRowWidth, listHeight}, {0, 0}});
    // The rows are built once from the missions held at this moment; a mission added later gets no
    // row without building the panel again.
    const auto& missions = CareerMissions::Instance().missions;
    // With 10 missions this is 680 against a view of 476, so 204 units are left to scroll.
    const float contentHeight = kRowStep * static_cast<float>(missions.size());
    auto& content = ui::element(engine, "Content", view,
                                {{0.5f, 1.0f}, {0.5f, 1.0f}, {kRowWidth, contentHeight}, {0, 0}});
    // The marker sits behind the rows and frames the selected one.
    auto& markers = ui::element(engine, "Markers", content, ui::kFill);
    // Placed on the first row to begin with: its centre is at -34, the same as row 0.
    engine::Image& marker =
        ui::panel(engine, "SelectedIcon", markers,
                  {{0.5f, 1.0f}, {0.5f, 1.0f}, {kRowWidth + 8, kRowStep}, {0, -0.5f * kRowStep}},
                  menu::kAccent);
    // Fills the content exactly, as the markers' group does, so a y measured from the top means
    // the same place in both groups.
    auto& entries = ui::element(engine, "Missions", content, ui::kFill);

    Board board = buildDetails(engine, panel, menu);
    // buildDetails leaves the marker null, so it has to be filled in before the loop, where each
    // row takes the pointer over.
    board.marker = &marker.entity();
    for (std::size_t index = 0; index < missions.size(); ++index) {
        missionRow(engine, entries, missions[index], static_cast<int>(index), board);
    }
    auto& scroll = view.addComponent<engine::ScrollList>();
    scroll.setContent(content);
    // Rows and marker are in separate groups, so both have to be registered for clipping.
    // Otherwise the marker could be drawn outside the view when its row is scrolled away.
    scroll.addClippedGroup(entries);
    scroll.addClippedGroup(markers);
    scroll.setWheelStep(kRowStep);
    // 6 wide with its centre 5 from the frame's edge, so it stays inside the 10-unit margin and
    // off the rows.
    engine::Image& track =
        ui::panel(engine, "Track", frame.entity(),
                  {{1.0f, 0.5f}, {1.0f, 0.5f}, {6, listHeight}, {-5, 0}}, menu::kTrack);
    scroll.setThumb(ui::panel(engine, "Thumb", track.entity(),
                              {{0.0f, 0.0f}, {1.0f, 1.0f}, {0, 0}, {0, 0}}, menu::kAccent)
                        .entity());
    auto& opened = panel.addComponent<CareerBoardView>();
    opened.list = &scroll;
    opened.entries = &entries;
    // mainMenu is read when the button is pressed, not now, so it may be set after this panel is
    // built.
    ui::button(engine, "Back", panel, menu::kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
    return panel;
}

}  // namespace game
