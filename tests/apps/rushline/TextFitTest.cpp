// Every label of the boot, the menu and a race, shown in each language in the UI's own font and
// at the usual and the largest text size, stays inside the rectangle it is laid out in: no
// caption wraps past its button's edges, no word runs out of its card. Every panel is shown at
// once, so hidden pages are measured too, the career board shows each mission in turn and the
// sign-in toggle its signed-in caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/rushline/GameModules.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/render/gl/DrawnTexts.hpp"
#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/TextLayout.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/career/QM_CarrierLevel.hpp"
#include "game/garage/FreeRideChoice.hpp"
#include "game/online/DuelOutcome.hpp"
#include "game/race/FreeRide.hpp"
#include "game/scenes/GameScenes.hpp"
#include "game/services/PlayServicesSystem.hpp"
#include "game/settings/Settings.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace {

using engine::gl::TextLayout;

// A glyph may touch its rectangle's edge by a few pixels before a player sees it leave.
constexpr float kSlackPixels = 3.0f;

void showAll(engine::Entity& entity) {
    entity.setActive(true);
    for (engine::Entity* child : entity.children()) {
        showAll(*child);
    }
}

std::string pathOf(const engine::Entity& entity) {
    return entity.parent() ? pathOf(*entity.parent()) + "/" + entity.name() : entity.name();
}

/// How far, in reference pixels, the laid-out text reaches past its rectangle on each axis.
glm::vec2 spill(engine::gl::GlyphAtlas& atlas, const std::string& shown, const engine::Text& text,
                const engine::UiRect& rect, float scale) {
    glm::vec2 low = rect.min;
    glm::vec2 high = rect.max();
    for (const TextLayout::Quad& quad : TextLayout::layout(atlas, shown, rect, text.alignment())) {
        low = glm::min(low, quad.min);
        high = glm::max(high, quad.max);
    }
    return glm::max(rect.min - low, high - rect.max()) / scale;
}

/// A text a label shows in another state, with the names and figures that fill its slots.
struct Variant {
    std::string text;
    std::vector<std::string> slots;
};

/// The texts labels show in other states than the scene as built, beyond the one they show now:
/// the career board filled from each mission, the sign-in toggle of a signed-in player, a duel's
/// outcome between two players with the longest names.
std::map<const engine::Text*, std::vector<Variant>> otherStateTexts(const engine::Engine& engine) {
    std::map<const engine::Text*, std::vector<Variant>> texts;
    for (const game::QM_CarrierLevel* mission :
         engine.findObjectsOfType<game::QM_CarrierLevel>(true)) {
        auto add = [&texts](const engine::Ref<engine::Text>& label, const std::string& text) {
            if (const engine::Text* shown = label.get()) {
                texts[shown].push_back({text, {}});
            }
        };
        add(mission->missionTitleText, mission->missionTitle);
        add(mission->missionNoText, std::to_string(mission->missionIndex() + 1));
        for (std::size_t line = 0; line < 3; ++line) {
            add(mission->infoText[line], mission->info[line]);
        }
        // The last line tells the bonus, or once won what a replay pays.
        add(mission->infoText[3], mission->info[3]);
        add(mission->infoText[3], mission->info[4]);
    }
    // Signed in, the top bar's toggle reads SIGN OUT.
    for (const game::PlayServicesSystem* services :
         engine.findObjectsOfType<game::PlayServicesSystem>(true)) {
        if (const engine::Text* caption = services->signInCaption.get()) {
            texts[caption].push_back({game::PlayServicesSystem::kSignOutCaption, {}});
        }
    }
    const std::string longest(platform::gameservices::GameServices::kMaxNameCharacters, 'M');
    for (const game::DuelOutcome* duel : engine.findObjectsOfType<game::DuelOutcome>(true)) {
        if (const engine::Text* line = duel->result.get()) {
            const std::string points = "12345";
            const std::string km = "12.34";
            const std::vector<Variant> outcomes = {
                {game::DuelOutcome::kBothFinished,
                 {longest, points, km, longest, points, km, longest}},
                {game::DuelOutcome::kDraw, {longest, points, km, longest, points, km}},
                {game::DuelOutcome::kOpponentLeft, {longest, points, km, longest, longest}},
                {game::DuelOutcome::kNotFinished, {longest, points, km, longest}},
                {game::DuelOutcome::kWaiting, {longest, points, km, longest}},
            };
            texts[line].insert(texts[line].end(), outcomes.begin(), outcomes.end());
        }
    }
    return texts;
}

/// Lays out `scene` in `language` at `textScale` with every element shown: measured right after
/// showing, before the behaviours hide again what they keep hidden (tags of other missions, rows
/// scrolled out of the list).
void showScene(engine::Engine& engine, int scene, std::string_view language, float textScale) {
    // With advert fill, so the house adverts' texts are laid out too.
    const auto modules = rushline::addGameModules(engine, {std::nullopt, "fill", "C"});
    modules.store->setString(game::Settings::kLanguage, std::string(language));
    modules.store->setFloat(game::Settings::kTextScale, textScale);
    game::registerGameScenes(engine);
    engine.loadFirstScene(scene);
    engine.frame(1.0 / 60.0);
    for (engine::Entity* root : engine.roots()) {
        showAll(*root);
    }
}

/// The labels of `scene` in `language` that leave their rectangles, one line each.
std::vector<std::string> misfits(int scene, std::string_view language, float textScale,
                                 engine::gl::FontLibrary& fonts) {
    engine::Engine engine(1);
    showScene(engine, scene, language, textScale);
    const auto* ui = engine.findModule<engine::UiSystem>();
    auto variants = otherStateTexts(engine);
    std::vector<std::string> found;
    auto measure = [&](const engine::UiSystem::DrawItem& item, const engine::Text& text) {
        const std::string shown = ui->shownText(text);
        if (shown.empty()) {
            return true;
        }
        const float scale = item.canvas->scaleFactor();
        const TextLayout::Fitted drawn =
            TextLayout::drawn(fonts, shown, item.screenRect.size, text.fontSize(),
                              text.bestFitMinSize(), scale, ui->textScale());
        engine::gl::GlyphAtlas* atlas = fonts.atlas(drawn.pixelSize);
        if (!atlas) {
            ADD_FAILURE() << "the UI font cannot be opened";
            return false;
        }
        const glm::vec2 out = spill(*atlas, drawn.text, text, item.screenRect, scale);
        // A best-fit label that still does not fit is cut short, and the player loses its end.
        const bool cut = drawn.text != shown;
        if (cut || out.x > kSlackPixels || out.y > kSlackPixels) {
            found.push_back(
                std::string(language) + " at " + std::to_string(std::lround(textScale * 100)) +
                " % " + pathOf(*item.entity) + " \"" + shown + "\" (font " +
                std::to_string(text.fontSize()) + ") " + (cut ? "is cut short in" : "leaves") +
                " its " + std::to_string(std::lround(item.screenRect.size.x / scale)) + "x" +
                std::to_string(std::lround(item.screenRect.size.y / scale)) + " rectangle by " +
                std::to_string(std::lround(out.x)) + " across, " +
                std::to_string(std::lround(out.y)) + " down");
        }
        return true;
    };
    for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
        auto* text = item.entity->getComponent<engine::Text>();
        if (!text) {
            continue;
        }
        if (!measure(item, *text)) {
            return found;
        }
        const auto more = variants.find(text);
        if (more == variants.end()) {
            continue;
        }
        const std::string own = text->text();
        for (const Variant& variant : more->second) {
            text->setText(variant.text, variant.slots);
            if (!measure(item, *text)) {
                return found;
            }
        }
        text->setText(own);
    }
    return found;
}

TEST(TextFitTest, EveryLabelFitsItsRectangleInEveryLanguage) {
    engine::gl::FontLibrary fonts;
    for (const int scene : {0, 1, 2}) {
        for (const std::string_view language : game::Settings::kLanguages) {
            for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
                for (const std::string& misfit : misfits(scene, language, textScale, fonts)) {
                    ADD_FAILURE() << "scene " << scene << ": " << misfit;
                }
            }
        }
    }
}

TEST(TextFitTest, TheTimeAttackDistancesEachReadOnOneLine) {
    // "2 KM", "5 KM" and "10 KM" sit side by side; one broken over two lines reads as a different
    // kind of button, and at a larger text size a figure would stand over its unit.
    engine::gl::FontLibrary fonts;
    for (const std::string_view language : game::Settings::kLanguages) {
        for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
            engine::Engine engine(1);
            showScene(engine, 1, language, textScale);
            const auto* ui = engine.findModule<engine::UiSystem>();
            int distances = 0;
            for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
                const std::string path = pathOf(*item.entity);
                const auto* text = item.entity->getComponent<engine::Text>();
                if (!text || path.find("/TimeAttack/Distance") == std::string::npos) {
                    continue;
                }
                ++distances;
                const std::string shown = ui->shownText(*text);
                const TextLayout::Fitted drawn = TextLayout::drawn(
                    fonts, shown, item.screenRect.size, text->fontSize(), text->bestFitMinSize(),
                    item.canvas->scaleFactor(), ui->textScale());
                engine::gl::GlyphAtlas* atlas = fonts.atlas(drawn.pixelSize);
                ASSERT_TRUE(atlas) << "the UI font cannot be opened";
                float top = item.screenRect.max().y;
                float bottom = item.screenRect.min.y;
                for (const TextLayout::Quad& quad :
                     TextLayout::layout(*atlas, drawn.text, item.screenRect, text->alignment())) {
                    top = std::min(top, quad.min.y);
                    bottom = std::max(bottom, quad.max.y);
                }
                EXPECT_LT(bottom - top, 1.5f * static_cast<float>(drawn.pixelSize))
                    << language << " at " << std::lround(textScale * 100) << " % " << path << " \""
                    << shown << "\" takes more than one line";
            }
            EXPECT_EQ(distances, 3) << language;
        }
    }
}

TEST(TextFitTest, TheWheelsPrizesStayInsideTheirSectors) {
    // Eight 45-degree fans share the disc: at a distance d up a fan's middle from the centre, a
    // caption's line may reach d tan(22.5 degrees) to either side before it crosses into the
    // next sector's colour, and no glyph may leave the disc.
    const float halfFan = std::tan(glm::radians(22.5f));
    engine::gl::FontLibrary fonts;
    for (const std::string_view language : game::Settings::kLanguages) {
        for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
            engine::Engine engine(1);
            showScene(engine, 1, language, textScale);
            const auto* ui = engine.findModule<engine::UiSystem>();
            std::map<const engine::Entity*, engine::UiRect> sectors;
            int captions = 0;
            for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
                const std::string path = pathOf(*item.entity);
                if (path.find("/Disc/Sector") != std::string::npos &&
                    item.entity->name().starts_with("Sector")) {
                    sectors[item.entity] = item.screenRect;
                }
                const auto* text = item.entity->getComponent<engine::Text>();
                const auto sector = sectors.find(item.entity->parent());
                if (!text || sector == sectors.end()) {
                    continue;
                }
                ++captions;
                const std::string shown = ui->shownText(*text);
                const float scale = item.canvas->scaleFactor();
                const TextLayout::Fitted drawn =
                    TextLayout::drawn(fonts, shown, item.screenRect.size, text->fontSize(),
                                      text->bestFitMinSize(), scale, ui->textScale());
                engine::gl::GlyphAtlas* atlas = fonts.atlas(drawn.pixelSize);
                ASSERT_TRUE(atlas) << "the UI font cannot be opened";
                const glm::vec2 centre = sector->second.center();
                const float radius = sector->second.size.x * 0.5f;
                float worst = 0.0f;
                for (const TextLayout::Quad& quad :
                     TextLayout::layout(*atlas, drawn.text, item.screenRect, text->alignment())) {
                    // Drawn unturned, the caption's fan opens upwards from the centre.
                    const float up = quad.min.y - centre.y;
                    const float across = std::max(centre.x - quad.min.x, quad.max.x - centre.x);
                    const float outside = std::max(
                        {across - up * halfFan, glm::length(quad.max - centre) - radius,
                         glm::length(glm::vec2(quad.min.x, quad.max.y) - centre) - radius});
                    worst = std::max(worst, outside / scale);
                }
                EXPECT_LE(worst, kSlackPixels)
                    << language << " at " << std::lround(textScale * 100) << " % "
                    << pathOf(*item.entity) << " \"" << shown << "\" crosses its sector's edge by "
                    << worst << " px";
            }
            EXPECT_EQ(captions, 8) << language;
        }
    }
}

/// Calls `check` with each of the first three scenes laid out in every language at the normal
/// and the largest text size.
template <typename Check>
void forEachLayout(Check check) {
    for (const int scene : {0, 1, 2}) {
        for (const std::string_view language : game::Settings::kLanguages) {
            for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
                engine::Engine engine(1);
                showScene(engine, scene, language, textScale);
                check(engine.findModule<engine::UiSystem>(), scene, language, textScale);
            }
        }
    }
}

/// The screen rectangle that `shown` covers with ink, drawn as `text` in `item`; none when the UI
/// font cannot be opened.
std::optional<engine::UiRect> inkOf(engine::gl::FontLibrary& fonts, const engine::UiSystem& ui,
                                    const engine::UiSystem::DrawItem& item,
                                    const engine::Text& text, const std::string& shown) {
    const TextLayout::Fitted drawn =
        TextLayout::drawn(fonts, shown, item.screenRect.size, text.fontSize(),
                          text.bestFitMinSize(), item.canvas->scaleFactor(), ui.textScale());
    engine::gl::GlyphAtlas* atlas = fonts.atlas(drawn.pixelSize);
    if (!atlas) {
        return std::nullopt;
    }
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const TextLayout::Quad& quad :
         TextLayout::layout(*atlas, drawn.text, item.screenRect, text.alignment())) {
        low = glm::min(low, quad.min);
        high = glm::max(high, quad.max);
    }
    return engine::UiRect{low, high - low};
}

/// The face a label is laid across: its own or its parent's button, or the coloured card or
/// badge under it (its parent, or a card drawn before it beside it) when the label spans that
/// from side to side or, on its parent, lies in its middle.
const engine::UiRect* faceUnder(const engine::Entity& label, const engine::UiRect& rect,
                                const std::map<const engine::Entity*, engine::UiRect>& faces) {
    if (const auto own = faces.find(&label); own != faces.end()) {
        return &own->second;
    }
    auto acrossIt = [&rect](const engine::UiRect& face) {
        return std::abs(rect.min.x - face.min.x) < 1.0f &&
               std::abs(rect.max().x - face.max().x) < 1.0f;
    };
    // Laid in the middle of its parent's face, in from both sides alike (a pedal's caption).
    auto centredIn = [&rect](const engine::UiRect& face) {
        const float left = rect.min.x - face.min.x;
        const float right = face.max().x - rect.max().x;
        return left >= 0.0f && right >= 0.0f && std::abs(left - right) < 1.0f;
    };
    const engine::Entity* parent = label.parent();
    if (const auto under = faces.find(parent); under != faces.end()) {
        const bool button = parent->getComponent<engine::Button>() != nullptr;
        return button || acrossIt(under->second) || centredIn(under->second) ? &under->second
                                                                             : nullptr;
    }
    if (!parent) {
        return nullptr;
    }
    for (const engine::Entity* sibling : parent->children()) {
        const auto card = faces.find(sibling);
        if (sibling != &label && card != faces.end() && acrossIt(card->second) &&
            card->second.min.y <= rect.min.y && card->second.max().y >= rect.max().y) {
            return &card->second;
        }
    }
    return nullptr;
}

TEST(TextFitTest, EveryCaptionStandsClearOfItsButtonsOrCardsEdges) {
    // A caption that runs from edge to edge of its button or card reads as squeezed in and, at a
    // glance, as cut; each keeps at least this much of the face on either side.
    constexpr float kMarginPixels = 6.0f;
    constexpr float kHeadroomPixels = 3.0f;
    engine::gl::FontLibrary fonts;
    forEachLayout([&](const engine::UiSystem* ui, int scene, std::string_view language,
                      float textScale) {
        std::map<const engine::Entity*, engine::UiRect> faces;
        int captions = 0;
        for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
            const auto* image = item.entity->getComponent<engine::Image>();
            if (item.entity->getComponent<engine::Button>() || (image && image->color().a > 0.5f)) {
                faces[item.entity] = item.screenRect;
            }
            const auto* text = item.entity->getComponent<engine::Text>();
            const std::string shown = text ? ui->shownText(*text) : "";
            const engine::UiRect* face =
                shown.empty() ? nullptr : faceUnder(*item.entity, item.screenRect, faces);
            if (!face) {
                continue;
            }
            ++captions;
            const float scale = item.canvas->scaleFactor();
            const std::optional<engine::UiRect> ink = inkOf(fonts, *ui, item, *text, shown);
            ASSERT_TRUE(ink) << "the UI font cannot be opened";
            const float margin =
                std::min(ink->min.x - face->min.x, face->max().x - ink->max().x) / scale;
            EXPECT_GE(margin, kMarginPixels)
                << "scene " << scene << ": " << language << " at " << std::lround(textScale * 100)
                << " % " << pathOf(*item.entity) << " \"" << shown << "\" stands " << margin
                << " px from the edge of its " << std::lround(face->size.x / scale) << " px face";
            // A caption of two lines, or one grown large, must not fill its button's height.
            const bool onButton =
                item.entity->getComponent<engine::Button>() ||
                (item.entity->parent() && item.entity->parent()->getComponent<engine::Button>());
            const float headroom =
                std::min(ink->min.y - face->min.y, face->max().y - ink->max().y) / scale;
            EXPECT_TRUE(!onButton || headroom >= kHeadroomPixels)
                << "scene " << scene << ": " << language << " at " << std::lround(textScale * 100)
                << " % " << pathOf(*item.entity) << " \"" << shown << "\" stands " << headroom
                << " px from the top or bottom of its " << std::lround(face->size.y / scale)
                << " px high button";
        }
        EXPECT_GT(captions, 0) << "scene " << scene << ": no captions in " << language;
    });
}

/// What a label or button shows of itself, in reference pixels: a text's ink, a button's face.
struct Shown {
    const engine::Entity* entity = nullptr;
    engine::UiRect box;
    std::string what;
};

TEST(TextFitTest, LabelsSideBySideKeepApart) {
    // Labels and buttons of one row (children of one parent, level with each other) stay at
    // least this far apart, so no word runs into the next one or onto a button beside it.
    constexpr float kGapPixels = 8.0f;
    engine::gl::FontLibrary fonts;
    forEachLayout([&](const engine::UiSystem* ui, int scene, std::string_view language,
                      float textScale) {
        std::map<const engine::Entity*, std::vector<Shown>> rows;
        for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
            const float scale = item.canvas->scaleFactor();
            auto inReference = [scale](glm::vec2 low, glm::vec2 high) {
                return engine::UiRect{low / scale, (high - low) / scale};
            };
            if (item.entity->getComponent<engine::Button>()) {
                rows[item.entity->parent()].push_back(
                    {item.entity, inReference(item.screenRect.min, item.screenRect.max()), ""});
                continue;
            }
            const auto* text = item.entity->getComponent<engine::Text>();
            const std::string shown = text ? ui->shownText(*text) : "";
            if (shown.empty()) {
                continue;
            }
            const std::optional<engine::UiRect> ink = inkOf(fonts, *ui, item, *text, shown);
            ASSERT_TRUE(ink) << "the UI font cannot be opened";
            rows[item.entity->parent()].push_back(
                {item.entity, inReference(ink->min, ink->max()), "\"" + shown + "\""});
        }
        for (const auto& [parent, row] : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                for (std::size_t k = i + 1; k < row.size(); ++k) {
                    const Shown& a = row[i];
                    const Shown& b = row[k];
                    const float level =
                        std::min(a.box.max().y, b.box.max().y) - std::max(a.box.min.y, b.box.min.y);
                    // Two buttons are spaced by their layout; lines stacked one above
                    // the other are not side by side.
                    if ((a.what.empty() && b.what.empty()) ||
                        level <= 0.5f * std::min(a.box.size.y, b.box.size.y)) {
                        continue;
                    }
                    const float gap =
                        std::max(a.box.min.x, b.box.min.x) - std::min(a.box.max().x, b.box.max().x);
                    EXPECT_GE(gap, kGapPixels)
                        << "scene " << scene << ": " << language << " at "
                        << std::lround(textScale * 100) << " % " << pathOf(*a.entity) << " "
                        << a.what << " and " << b.entity->name() << " " << b.what << " stand "
                        << gap << " px apart";
                }
            }
        }
    });
}

TEST(TextFitTest, SignOutReadsAtAUsableSizeInEveryLanguage) {
    // Signed in, the top bar's small toggle reads SIGN OUT, long in German and Turkish; shrunk to
    // fit inside its insets it must still read at the size captions are never drawn below.
    constexpr float kSmallestReadable = 14.0f;
    engine::gl::FontLibrary fonts;
    for (const std::string_view language : game::Settings::kLanguages) {
        for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
            engine::Engine engine(1);
            showScene(engine, 1, language, textScale);
            const auto* services = engine.findObjectOfType<game::PlayServicesSystem>(true);
            ASSERT_TRUE(services && services->signInCaption.get());
            engine::Text& caption = *services->signInCaption.get();
            // Set after the frame: the next one would put back the signed-out caption.
            caption.setText(std::string(game::PlayServicesSystem::kSignOutCaption));
            const auto* ui = engine.findModule<engine::UiSystem>();
            int found = 0;
            for (const engine::UiSystem::DrawItem& item : ui->drawList()) {
                if (item.entity != &caption.entity()) {
                    continue;
                }
                ++found;
                const float scale = item.canvas->scaleFactor();
                const TextLayout::Fitted drawn = TextLayout::drawn(
                    fonts, ui->shownText(caption), item.screenRect.size, caption.fontSize(),
                    caption.bestFitMinSize(), scale, ui->textScale());
                EXPECT_EQ(drawn.text, ui->shownText(caption)) << language << ": cut short";
                EXPECT_GE(static_cast<float>(drawn.pixelSize) / scale, kSmallestReadable - 0.5f)
                    << language << " at " << std::lround(textScale * 100) << " % \""
                    << ui->shownText(caption) << "\"";
            }
            EXPECT_EQ(found, 1) << language;
        }
    }
}

/// The buttons of one row or list that are alike in size and caption: the parent's path and the
/// names of the buttons (every child of the parent when none are named), whose captions are
/// their children `label`; or, with no `label`, the labels themselves side by side.
struct ButtonRow {
    int scene = 0;
    std::string parent;
    std::vector<std::string> buttons;
    std::string label = "Text";
};

/// "Library0" to "Library12": the credits' rows.
std::vector<std::string> creditsRows() {
    std::vector<std::string> names;
    for (int row = 0; row < 13; ++row) {
        names.push_back("Library" + std::to_string(row));
    }
    return names;
}

TEST(TextFitTest, EqualButtonsInARowOrListReadAtOneSize) {
    // Each caption fitted to its own button alone, a row read at mixed sizes at 150 %: in German
    // RAD and DUELL drawn far larger than KARRIERE beside them, OPTIONEN larger than MITWIRKENDE.
    const std::vector<ButtonRow> rows = {
        {1, "Canvas/MainMenu", {"Race", "Garage", "Career", "Duel", "Wheel", "Coins"}},
        {1, "Canvas/MainMenu", {"Options", "Credits", "RateUs", "RateApp", "MoreGames", "Quit"}},
        {1, "Canvas/ModsSelection/Sections", {}},
        {1, "Canvas/Garage/Box", {"Cars", "Mods"}},
        {1, "Canvas/CarSelection", {"Buy", "Select", "ModCarPanel/Mods"}},
        {1,
         "Canvas/Options/Settings",
         {"AudioTab", "ControlsTab", "KeysTab", "GraphicsTab", "GameTab"}},
        {2,
         "Canvas/Gameplay/PauseButtons",
         {"Resume", "Restart", "MainMenu", "Home", "Camera", "OptionsButton", "ShowAd"}},
        {2, "Vehicle Controls", {"Brake", "Gas"}},
        {2, "Canvas/GameOver/Content", {"Get500Coins", "DoubleWinnings", "MainMenu", "Restart"}},
        {1, "Canvas/ModsSelection/Stats", {"SPEED", "HANDLING", "BRAKES"}, ""},
        {1, "Canvas/Credits/Box", creditsRows(), "Name"},
        {1, "Canvas/Credits/Box", creditsRows(), "Licence"},
        {2,
         "Canvas/GameOver/Content/Rows",
         {"Score", "Distance", "NearMiss", "Overspeed", "OppositeDirection", "MissionBonus",
          "Money", "Token"},
         "Name"},
    };
    engine::gl::FontLibrary fonts;
    forEachLayout([&](const engine::UiSystem* ui, int scene, std::string_view language,
                      float textScale) {
        const std::vector<engine::UiSystem::DrawItem> items = ui->drawList();
        const auto drawn = engine::gl::DrawnTexts::of(fonts, *ui, items);
        std::map<std::string, int> sizes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (drawn[i]) {
                sizes[pathOf(*items[i].entity)] = drawn[i]->pixelSize;
            }
        }
        for (const ButtonRow& row : rows) {
            if (row.scene != scene) {
                continue;
            }
            std::vector<std::string> names = row.buttons;
            if (names.empty()) {
                for (const auto& [path, size] : sizes) {
                    const std::string prefix = row.parent + "/";
                    if (path.starts_with(prefix) && path.ends_with("/Text") &&
                        std::count(path.begin() + static_cast<long>(prefix.size()), path.end(),
                                   '/') == 1) {
                        names.push_back(
                            path.substr(prefix.size(), path.size() - prefix.size() - 5));
                    }
                }
            }
            std::map<int, std::string> seen;
            for (const std::string& name : names) {
                const std::string path =
                    row.parent + "/" + name + (row.label.empty() ? "" : "/" + row.label);
                const auto size = sizes.find(path);
                ASSERT_NE(size, sizes.end()) << language << ": no caption at " << path;
                seen.try_emplace(size->second, name);
            }
            EXPECT_GE(names.size(), 2u) << row.parent;
            EXPECT_EQ(seen.size(), 1u)
                << "scene " << scene << ": " << language << " at " << std::lround(textScale * 100)
                << " % " << row.parent << " reads at " << seen.size() << " sizes, "
                << seen.begin()->second << " at " << seen.begin()->first << " px and "
                << seen.rbegin()->second << " at " << seen.rbegin()->first << " px";
        }
    });
}

/// Texts that labels of `engine` show in other states, each to be measured on its own: every
/// road and traffic of the free ride, a long signed-in name in the top bar.
std::vector<std::pair<const engine::Text*, std::string>> statesToRead(
    const engine::Engine& engine) {
    std::vector<std::pair<const engine::Text*, std::string>> states;
    for (const game::FreeRideChoice* choice :
         engine.findObjectsOfType<game::FreeRideChoice>(true)) {
        for (const std::string& road : choice->sceneNames) {
            states.emplace_back(choice->sceneText.get(), road);
        }
        for (const char* traffic : game::kTrafficDensityNames) {
            states.emplace_back(choice->trafficText.get(), traffic);
        }
    }
    for (const game::PlayServicesSystem* services :
         engine.findObjectsOfType<game::PlayServicesSystem>(true)) {
        states.emplace_back(services->userNameText.get(), "Maximilian Müller-Lüdenscheid");
    }
    return states;
}

TEST(TextFitTest, EveryTextReadsAtAUsableSize) {
    // A text shrunk to fit reads poorly below the size captions are drawn at the least; a name or
    // word too long for that is cut short with an ellipsis instead.
    constexpr float kSmallestReadable = 14.0f;
    engine::gl::FontLibrary fonts;
    for (const int scene : {0, 1, 2}) {
        for (const std::string_view language : game::Settings::kLanguages) {
            for (const float textScale : {1.0f, game::Settings::kMaxTextScale}) {
                engine::Engine engine(1);
                showScene(engine, scene, language, textScale);
                const auto* ui = engine.findModule<engine::UiSystem>();
                const std::vector<engine::UiSystem::DrawItem> items = ui->drawList();
                const auto drawn = engine::gl::DrawnTexts::of(fonts, *ui, items);
                const auto states = statesToRead(engine);
                auto expectReadable = [&](const engine::UiSystem::DrawItem& item, int pixels,
                                          const std::string& shown) {
                    const float size = static_cast<float>(pixels) / item.canvas->scaleFactor();
                    EXPECT_GE(size, kSmallestReadable - 0.5f)
                        << "scene " << scene << ": " << language << " at "
                        << std::lround(textScale * 100) << " % " << pathOf(*item.entity) << " \""
                        << shown << "\" at " << size << " px";
                };
                for (std::size_t i = 0; i < items.size(); ++i) {
                    if (drawn[i]) {
                        expectReadable(items[i], drawn[i]->pixelSize, drawn[i]->text);
                    }
                    const auto* text = items[i].entity->getComponent<engine::Text>();
                    for (const auto& [label, state] : states) {
                        if (label != text) {
                            continue;
                        }
                        const std::string shown = ui->translated(state);
                        const TextLayout::Fitted fitted =
                            TextLayout::drawn(fonts, shown, items[i].screenRect.size,
                                              text->fontSize(), text->bestFitMinSize(),
                                              items[i].canvas->scaleFactor(), ui->textScale());
                        expectReadable(items[i], fitted.pixelSize, fitted.text);
                    }
                }
            }
        }
    }
}

}  // namespace
