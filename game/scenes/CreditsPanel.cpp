/*
 * Builds the credits: the game's title line, a two-column table of libraries with their licences,
 * and the fonts below it. Positions follow from the size of kLibraries, so a new entry moves the
 * fonts section down by itself once it opens a new row.
 */
#include "game/scenes/CreditsPanel.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"

namespace game {
namespace {

// What the game is built on and ships with, with the licence each comes under.
constexpr std::array<std::pair<const char*, const char*>, 13> kLibraries{{
    {"SDL 2", "ZLIB LICENSE"},
    {"SDL_TTF 2", "ZLIB LICENSE"},
    {"FREETYPE", "FREETYPE LICENSE"},
    {"BULLET PHYSICS 3", "ZLIB LICENSE"},
    {"SQLITE 3", "PUBLIC DOMAIN"},
    {"LIBPNG", "LIBPNG LICENSE"},
    {"ZLIB", "ZLIB LICENSE"},
    {"GLM", "MIT LICENSE"},
    {"NLOHMANN JSON", "MIT LICENSE"},
    {"CLI11", "BSD 3-CLAUSE LICENSE"},
    {"ENET", "MIT LICENSE"},
    {"MSGPACK-C++", "BOOST LICENSE 1.0"},
    {"MESA OPENGL", "MIT LICENSE"},
}};

constexpr float kFirstRow = -150.0f;
constexpr float kRowStep = 26.0f;

// Even indexes go left and odd ones right, and each pair shares a y through the integer division.
// Index 12 lands in the left column at -150 - 26 * 6 = -306. The columns are 370 wide around -190
// and 190, which leaves 10 units between them.
void row(engine::Engine& engine, engine::Entity& box, std::size_t index, const char* name,
         const char* licence) {
    const float column = index % 2 == 0 ? -190.0f : 190.0f;
    const float y = kFirstRow - kRowStep * static_cast<float>(index / 2);
    auto& line = ui::element(engine, std::string("Library") + std::to_string(index), box,
                             {{0.5f, 1.0f}, {0.5f, 1.0f}, {370, 24}, {column, y}});
    // The name takes 160 units from the left and the licence 200 from the right of a 370-unit
    // line, so 10 stay free in the middle.
    engine::Text& shownName =
        ui::label(engine, "Name", line, {{0.0f, 0.5f}, {0.0f, 0.5f}, {160, 24}, {80, 0}}, name, 16);
    // The name and its licence keep apart where either runs long.
    shownName.setBestFit(12);
    shownName.setAlignment(engine::TextAlignment::MiddleLeft);
    engine::Text& shownLicence = ui::label(
        engine, "Licence", line, {{1.0f, 0.5f}, {1.0f, 0.5f}, {200, 24}, {-100, 0}}, licence, 14);
    shownLicence.setAlignment(engine::TextAlignment::MiddleRight);
    shownLicence.setBestFit(11);
}

}  // namespace

engine::Entity& buildCreditsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& panel = menu::titledPanel(engine, menu, canvas, "Credits", "CREDITS");
    menu.creditsMenu = &panel;
    engine::Entity& box = *panel.findChild("Box");
    ui::label(engine, "Text", box, {{0.5f, 1.0f}, {0.5f, 1.0f}, {700, 34}, {0, -92}},
              "RUSHLINE - A ZENTRIK GAME", 26);
    ui::label(engine, "LibrariesTitle", box, {{0.5f, 1.0f}, {0.5f, 1.0f}, {700, 26}, {0, -122}},
              "BUILT WITH", 20);
    for (std::size_t i = 0; i < kLibraries.size(); ++i) {
        row(engine, box, i, kLibraries[i].first, kLibraries[i].second);
    }
    // Adding 1 before halving rounds up, so a last row with a single entry still counts. For 13
    // libraries that is 7 rows: -150 - 182 - 14 = -346.
    const float fontsY =
        kFirstRow - kRowStep * static_cast<float>((kLibraries.size() + 1) / 2) - 14;
    ui::label(engine, "FontsTitle", box, {{0.5f, 1.0f}, {0.5f, 1.0f}, {700, 26}, {0, fontsY}},
              "FONTS", 20);
    ui::label(engine, "Fonts", box, {{0.5f, 1.0f}, {0.5f, 1.0f}, {700, 24}, {0, fontsY - 28}},
              "DEJAVU SANS BOLD - BITSTREAM VERA AND DEJAVU FONTS LICENSE", 16);
    return panel;
}

}  // namespace game
