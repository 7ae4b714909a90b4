/*
 * Assembles the mod shop under one panel: statistics, eight sections, a column of buttons that
 * switch between them, and two purchase pop-ups. The kSections table drives the work: for each row
 * the section is built, its button is made to point at it, and both are stored in the
 * KV_ModHandler fields the row names. The handler and the pop-ups must exist before the sections,
 * whose builders reach them through Shop. At run time a section button's click passes its section
 * and itself to the handler.
 */
#include "game/scenes/ModShopPanel.hpp"

#include <array>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/garage/KV_ModHandler.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ModShopKit.hpp"
#include "game/scenes/ModShopSections.hpp"

namespace game {
namespace {

using modshop::Shop;

// One row of the shop: what to build and where to record it. The two member pointers say which
// handler fields receive the finished section panel and its button, so the building loop needs no
// case per section.
struct SectionEntry {
    const char* name;
    const char* caption;
    engine::Entity& (*build)(Shop&);
    engine::Ref<engine::Entity> KV_ModHandler::*panel;
    engine::Ref<engine::Entity> KV_ModHandler::*button;
};

// Row order is the order of the buttons from top to bottom. The array size is written out: with
// fewer rows than that the code still compiles, but the rest have a null build, which
// buildModShopPanel calls unchecked, so change count and rows together.
constexpr std::array<SectionEntry, 8> kSections{{
    {"PaintButton", "PAINT", modshop::buildPaintSection, &KV_ModHandler::colorClass,
     &KV_ModHandler::bodyPaintButton},
    {"RimsButton", "RIMS", modshop::buildRimSection, &KV_ModHandler::wheelClass,
     &KV_ModHandler::rimButton},
    {"UpgradesButton", "UPGRADES", modshop::buildUpgradeSection, &KV_ModHandler::upgradesClass,
     &KV_ModHandler::upgradeButton},
    {"SuspensionButton", "SUSPENSION", modshop::buildSuspensionSection,
     &KV_ModHandler::suspansionClass, &KV_ModHandler::suspensionButton},
    {"CamberButton", "CAMBER", modshop::buildCamberSection, &KV_ModHandler::camberClass,
     &KV_ModHandler::camberButton},
    {"CalipersButton", "CALIPERS", modshop::buildCaliperSection, &KV_ModHandler::caliperClass,
     &KV_ModHandler::caliperButton},
    {"StickersButton", "STICKERS", modshop::buildStickerSection, &KV_ModHandler::stickerClass,
     &KV_ModHandler::stickerButton},
    {"PlateButton", "PLATE", modshop::buildPlateSection, &KV_ModHandler::plateClass,
     &KV_ModHandler::plateButton},
}};

/// A section button down the right side: its highlight (first child, shown while its section is),
/// then its caption. A click shows its section and highlights it.
engine::Entity& sectionButton(Shop& shop, engine::Entity& column, const SectionEntry& entry,
                              int row, engine::Entity& sectionPanel) {
    // Buttons are 46 high on a pitch of 51, leaving 5 between them. Row 0 is centred at -23, and
    // row 7, at -380, ends at -403, just inside the column's 404; a ninth row would not fit.
    engine::Image& face = ui::panel(
        shop.engine, entry.name, column,
        {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 46}, {0, -23.0f - 51.0f * row}}, modshop::kItemFace);
    engine::Image& highlight =
        ui::panel(shop.engine, "Highlight", face.entity(),
                  {{0.0f, 0.0f}, {0.0f, 1.0f}, {8, 0}, {4, 0}}, menu::kAccent);
    highlight.entity().setActive(false);
    ui::caption(shop.engine, face.entity(), entry.caption, 22);
    auto& button = face.entity().addComponent<engine::Button>();
    // The listener holds Refs and checks both before use, as the panel or the button may be gone
    // by the time of a click. It captures nothing of shop itself, which is a local of
    // buildModShopPanel and ends with it.
    button.addListener(ui::whileAlive(
        shop.handler, [panel = engine::Ref<engine::Entity>(&sectionPanel),
                       self = engine::Ref<engine::Entity>(&face.entity())](KV_ModHandler& handler) {
            if (panel.alive() && self.alive()) {
                handler.ChooseClass(*panel.get());
                handler.CheckButtonColors(*self.get());
            }
        }));
    return face.entity();
}

/// The car's statistics, top left: each bar shows the value now before the value
/// at level 5.
void buildStats(Shop& shop) {
    engine::Image& box =
        ui::panel(shop.engine, "Stats", shop.panel,
                  {{0.0f, 1.0f}, {0.0f, 1.0f}, {280, 160}, {160, -96}}, menu::kPanel);
    struct Row {
        const char* caption;
        engine::Ref<engine::Slider> KV_ModHandler::*current;
        engine::Ref<engine::Slider> KV_ModHandler::*maximum;
    };
    const std::array<Row, 3> rows{{
        {"SPEED", &KV_ModHandler::speedBar, &KV_ModHandler::maxSpeedBar},
        {"HANDLING", &KV_ModHandler::handlingBar, &KV_ModHandler::maxHandlingBar},
        {"BRAKES", &KV_ModHandler::brakeBar, &KV_ModHandler::maxBrakeBar},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows sit at 45, 0 and -45 around the box's centre; the caption goes 8 above each and the
        // bars 12 below, so SPEED has its caption at 53 and its bars at 33.
        const float y = 45.0f - 45.0f * static_cast<float>(i);
        engine::Text& caption =
            ui::label(shop.engine, rows[i].caption, box.entity(),
                      {{0.0f, 0.5f}, {0.0f, 0.5f}, {120, 30}, {75, y + 8}}, rows[i].caption, 18);
        caption.setAlignment(engine::TextAlignment::MiddleLeft);
        const modshop::StatBars bars =
            modshop::statBars(shop, box.entity(), std::string(rows[i].caption) + "Bar",
                              {{0.0f, 0.5f}, {1.0f, 0.5f}, {-30, 10}, {0, y - 12}});
        shop.handler.*rows[i].current = bars.current;
        shop.handler.*rows[i].maximum = bars.maximum;
    }
}

}  // namespace

engine::Entity& buildModShopPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& mods = menu::menuPanel(engine, "ModsSelection", canvas);
    menu.modsSelectionMenu = &mods;
    auto* handler = &engine.createEntity("ModShop").addComponent<KV_ModHandler>();
    auto& column = ui::element(engine, "Sections", mods,
                               {{1.0f, 1.0f}, {1.0f, 1.0f}, {190, 404}, {-115, -218}});
    // Back has two listeners, one returning to the main menu and one telling the handler that the
    // shop is left. mainMenu is read at the click, so it need not be set yet when this panel is
    // built.
    ui::button(engine, "Back", mods, menu::kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }))
        .addListener(ui::whileAlive(*handler, [](KV_ModHandler& shop) { shop.LeaveShop(); }));

    Shop shop{engine,
              menu,
              *handler,
              mods,
              menu::popup(engine, mods, "Purchased", "PURCHASED! TAP IT AGAIN TO FIT IT"),
              menu::popup(engine, mods, "NotEnoughCoins", "NOT ENOUGH COINS")};
    buildStats(shop);
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const SectionEntry& entry = kSections[i];
        engine::Entity& panel = entry.build(shop);
        engine::Entity& button = sectionButton(shop, column, entry, static_cast<int>(i), panel);
        handler->*entry.panel = &panel;
        handler->*entry.button = &button;
    }
    // The shop opens on the paint.
    handler->colorClass->setActive(true);
    // Child 0 is the highlight, which sectionButton makes first; a child added ahead of it would
    // be switched on instead. Sections and highlights start inactive, so both have to be turned on
    // here.
    handler->bodyPaintButton->child(0)->setActive(true);
    // The pop-ups go over everything else of the shop: last among its children.
    for (engine::Entity* popup : {&shop.purchasedPanel, &shop.noCoinsPanel}) {
        // The pop-ups were created before the sections because wire needs them, so each is
        // detached and attached again to move it to the end.
        popup->setParent(nullptr, false);
        popup->setParent(&mods, false);
    }
    return mods;
}

}  // namespace game
