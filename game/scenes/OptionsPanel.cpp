/*
 * Builds the options box: a title, five tabs and a page of rows behind each tab. A click on a row
 * changes the Settings through edit and leaves the row's text alone; the text is written by a
 * refresh function that the row registers with the OptionsController and that reads the value back
 * from the Settings. Most rows come from stepperRow, with choiceRow and volumeRow built on top of
 * it, while the key rows hand their clicks to the controller to capture a key. The controller must
 * exist before the first page, since pages, tabs and refreshes are all registered with it.
 * buildOptionsPanel puts the same box into the main menu with a backup row and a back button.
 */
#include "game/scenes/OptionsPanel.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/ProfileBackupRow.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/settings/OptionsController.hpp"

namespace game {
namespace {

using platform::vehicle::ControlType;
using platform::vehicle::DriveAction;
using platform::vehicle::DriverBindings;
using ui::Place;

constexpr glm::vec2 kBoxSize{1100.0f, 500.0f};
constexpr float kFirstRow = -145.0f;  // the first row's centre below the box's top
// Eight rows fit: the last is centred at -145 - 7 * 44 = -453 and ends at -472, inside the box's
// 500.
constexpr float kRowStep = 44.0f;
// Tighter, because the keys page has a further line below its eight rows. That line is centred at
// -145 - 8 * 38 = -449; at 44 a row it would be at -497 and stick out of the box.
constexpr float kKeyRowStep = 38.0f;
constexpr engine::Color kRowColor{0.1f, 0.12f, 0.2f, 0.92f};

/// What a page's rows are built with.
struct Page {
    // References only, so a Page is cheap to return and may go away once the rows are built;
    // handlers must capture what it refers to, not the Page.
    engine::Engine& engine;
    OptionsController& controller;
    engine::Entity& root;
};

// The one way the rows here write a setting. Without a GameSettings in the engine the click does
// nothing.
void edit(engine::Engine& engine, const std::function<void(Settings&)>& change) {
    if (auto* settings = GameSettings::of(engine)) {
        settings->change(change);
    }
}

/// One step of `step` up or down from `value`, kept on the steps' grid and within the range.
float stepped(float value, float step, int direction, float low, float high) {
    // Rounding to a whole number of steps pulls an off-grid value back: 0.73 up by 0.1 is 7.3 + 1
    // = 8.3, rounded to 8, so 0.8. Multiplying anew each time also keeps float errors from adding
    // up over many clicks. step must not be 0.
    const float next = std::round(value / step + static_cast<float>(direction)) * step;
    // A step past the end stops there: 1.0 up gives 1.1, held at 1.0. A bound that is not a
    // multiple of step can still be reached.
    return std::clamp(next, low, high);
}

std::string percent(float share) {
    // Rounded, not cut, so a share a hair under 0.3 still reads 30%.
    return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%";
}

std::string oneDecimal(float value) {
    // Counts in whole tenths, so 1.25 becomes 13 tenths and reads 1.3. Meant for values from 0 up,
    // as a minus sign would show up in both the quotient and the remainder.
    const int tenths = static_cast<int>(std::lround(value * 10.0f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

/// A row's band with its caption on the left.
engine::Entity& row(Page& page, const std::string& name, const std::string& caption, int index,
                    float step = kRowStep) {
    // Row 2 at the usual step is centred at -145 - 88 = -233.
    const float y = kFirstRow - step * static_cast<float>(index);
    // The band is 6 lower than the step, which leaves that much space between neighbouring rows.
    engine::Image& band =
        ui::panel(page.engine, name, page.root,
                  {{0.5f, 1.0f}, {0.5f, 1.0f}, {1020, step - 6.0f}, {0, y}}, kRowColor);
    // The caption runs from 20 to 640 in a band 1020 wide; a stepper's left arrow begins at 650.
    engine::Text& text =
        ui::label(page.engine, "Caption", band.entity(),
                  {{0.0f, 0.5f}, {0.0f, 0.5f}, {620, step - 6.0f}, {330, 0}}, caption, 24);
    text.setAlignment(engine::TextAlignment::MiddleLeft);
    return band.entity();
}

// A ui::button with a smaller caption. It counts on the button having a child called "Text" with a
// Text component, and so do the rows that fetch that text again for their refresh.
engine::Button& smallButton(Page& page, engine::Entity& parent, const std::string& name,
                            const Place& place, const std::string& caption,
                            std::function<void()> onClick) {
    engine::Button& button =
        ui::button(page.engine, name, parent, place, caption, std::move(onClick));
    button.entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(22);
    return button;
}

/// A row whose value is stepped with "<" and ">" around it.
void stepperRow(Page& page, const std::string& name, const std::string& caption, int index,
                std::function<std::string(const Settings&)> shown,
                std::function<void(Settings&, int)> step) {
    engine::Entity& band = row(page, name, caption, index);
    // Bound to the engine itself, so the click handlers can capture it by reference after the Page
    // is gone.
    engine::Engine& engine = page.engine;
    // The direction picks the side, the name and the sign, and is then handed to step as -1 or 1.
    for (const int direction : {-1, 1}) {
        // Measured from the band's right edge, the arrows cover -370 to -310 and -90 to -30, which
        // leaves exactly the 220 in between for the value's place.
        const float x = direction < 0 ? -340.0f : -60.0f;
        // The handler keeps its own copy of step. The inner function refers to that copy, so it
        // must be run before edit returns.
        smallButton(
            page, band, direction < 0 ? "Less" : "More",
            {{1.0f, 0.5f}, {1.0f, 0.5f}, {60, 36}, {x, 0}}, direction < 0 ? "<" : ">",
            [&engine, step, direction] { edit(engine, [&](Settings& s) { step(s, direction); }); });
    }
    // Between the arrows and clear of them; a long value shrinks.
    engine::Text& value =
        ui::label(engine, "Value", band,
                  ui::inset({{1.0f, 0.5f}, {1.0f, 0.5f}, {220, 36}, {-200, 0}}), "", 24);
    value.setBestFit(16);
    // The label is held as a Ref and looked up at each refresh, because the function is kept by
    // the controller and could be called when the text no longer exists.
    page.controller.addRefresh(
        [label = engine::Ref<engine::Text>(&value), shown](const Settings& s) {
            if (engine::Text* text = label.get()) {
                text->setText(shown(s));
            }
        });
}

/// A row with one button that shows ON or OFF and flips the switch.
void switchRow(Page& page, const std::string& name, const std::string& caption, int index,
               bool Settings::*field) {
    engine::Entity& band = row(page, name, caption, index);
    engine::Engine& engine = page.engine;
    engine::Button& toggle = smallButton(
        page, band, "Toggle", {{1.0f, 0.5f}, {1.0f, 0.5f}, {340, 36}, {-200, 0}}, "",
        [&engine, field] { edit(engine, [field](Settings& s) { s.*field = !(s.*field); }); });
    // The button's own caption doubles as the value; it is created empty and filled by the
    // refresh.
    auto* text = toggle.entity().findChild("Text")->getComponent<engine::Text>();
    page.controller.addRefresh([label = engine::Ref<engine::Text>(text), field](const Settings& s) {
        if (engine::Text* shown = label.get()) {
            shown->setText(onOff(s.*field));
        }
    });
}

/// A row choosing one of `names` by index; the arrows go round.
template <std::size_t N>
void choiceRow(Page& page, const std::string& name, const std::string& caption, int index,
               const std::array<const char*, N>& names, std::function<int(const Settings&)> get,
               std::function<void(Settings&, int)> set) {
    stepperRow(
        page, name, caption, index,
        [names, get](const Settings& s) {
            // The remainder keeps the lookup inside the table even if the stored index is out of
            // range.
            return std::string(names[static_cast<std::size_t>(get(s)) % N]);
        },
        [get, set](Settings& s, int direction) {
            // The remainder of a negative number is negative in C++, so n is added before a second
            // remainder. With three names, down from 0 gives -1, then 2; up from 2 gives 3, then
            // 0.
            const int n = static_cast<int>(N);
            set(s, ((get(s) + direction) % n + n) % n);
        });
}

// Makes an empty page that fills the box, along with its tab, and registers the two as a pair.
// index, from 0, only places the tab.
Page page(engine::Engine& engine, OptionsController& controller, engine::Entity& box,
          const std::string& name, const std::string& caption, int index) {
    auto& root = ui::element(engine, name, box, ui::kFill);
    // Five tabs, 200 wide and 220 apart, are centred on the box: -440, -220, 0, 220, 440.
    const float x = -440.0f + 220.0f * static_cast<float>(index);
    // The tab hangs on the box and not on the page's root, so it does not depend on the root being
    // active.
    engine::Button& tab = ui::button(
        engine, name + "Tab", box, {{0.5f, 1.0f}, {0.5f, 1.0f}, {200, 44}, {x, -88}}, caption,
        ui::whileAlive(controller,
                       [target = engine::Ref<engine::Entity>(&root)](OptionsController& c) {
                           if (engine::Entity* shown = target.get()) {
                               c.showPage(*shown);
                           }
                       }));
    tab.entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(22);
    controller.addPage(root, tab.entity());
    return {engine, controller, root};
}

void volumeRow(Page& p, const std::string& name, const std::string& caption, int index,
               float Settings::*field) {
    // Volumes are shares from 0 to 1 moved in tenths, so 0.8 reads 80% and one click down gives
    // 70%.
    stepperRow(
        p, name, caption, index, [field](const Settings& s) { return percent(s.*field); },
        [field](Settings& s, int d) { s.*field = stepped(s.*field, 0.1f, d, 0.0f, 1.0f); });
}

void buildAudioPage(engine::Engine& engine, OptionsController& controller, engine::Entity& box) {
    Page p = page(engine, controller, box, "Audio", "AUDIO", 0);
    volumeRow(p, "MasterVolume", "MASTER VOLUME", 0, &Settings::masterVolume);
    volumeRow(p, "MusicVolume", "MUSIC VOLUME", 1, &Settings::musicVolume);
    volumeRow(p, "EffectsVolume", "EFFECTS VOLUME", 2, &Settings::effectsVolume);
}

// Same order as Settings::kPadButtons, since padButtons is used as an index into this table. The
// size is taken from there too: a name too many does not compile, but a missing one would leave a
// null pointer.
constexpr std::array<const char*, Settings::kPadButtons.size()> kPadButtonNames{"A", "B",  "X",
                                                                                "Y", "LB", "RB"};
// Goes by position with Settings::kPadActions; gamepadRows reads both with the same index.
constexpr std::array<const char*, Settings::kPadActions.size()> kPadActionCaptions{
    "GAMEPAD NITROUS", "GAMEPAD HORN", "GAMEPAD HANDBRAKE", "GAMEPAD HIGH BEAMS"};

/// The next button round from the action's own in `direction` that no other action has, so two
/// actions never share one.
int nextFreeButton(const Settings& s, std::size_t action, int direction) {
    const int count = static_cast<int>(Settings::kPadButtons.size());
    int button = s.padButtons[action];
    // As many tries as there are buttons, so the last one comes back to the action's own button,
    // which stays when the others are all in use. With six buttons and the actions on 0, 1, 2 and
    // 3, action 0 going up skips 1 to 3 and takes 4; going down it takes 5.
    for (int tries = 0; tries < count; ++tries) {
        button = ((button + direction) % count + count) % count;
        bool taken = false;
        for (std::size_t other = 0; other < s.padButtons.size(); ++other) {
            // The action's own entry is left out, otherwise its present button would count as
            // taken.
            taken = taken || (other != action && s.padButtons[other] == button);
        }
        if (!taken) {
            return button;
        }
    }
    // Reached only when each button, the action's own included, is held by some other action.
    return s.padButtons[action];
}

void gamepadRows(Page& p) {
    for (std::size_t i = 0; i < Settings::kPadActions.size(); ++i) {
        // Rows 0 to 3 of the controls page are taken by buildControlsPage, so these start at 4.
        // The index i is captured by value and picks the same action in padButtons.
        stepperRow(
            p, "Pad" + std::string(platform::vehicle::driveActionName(Settings::kPadActions[i])),
            kPadActionCaptions[i], 4 + static_cast<int>(i),
            [i](const Settings& s) {
                // The setting holds a position in the table, which must be a valid one, as it is
                // used here without a remainder.
                return std::string(kPadButtonNames[static_cast<std::size_t>(s.padButtons[i])]);
            },
            [i](Settings& s, int d) { s.padButtons[i] = nextFreeButton(s, i, d); });
    }
}

void buildControlsPage(engine::Engine& engine, OptionsController& controller, engine::Entity& box) {
    Page p = page(engine, controller, box, "Controls", "CONTROLS", 1);
    // The names must stand in the order of ControlType's numeric values, because the index is cast
    // straight to the enum and back.
    choiceRow<4>(
        p, "ControllerType", "CONTROL TYPE", 0, {"BUTTONS", "TILT", "KEYBOARD", "GAMEPAD"},
        [](const Settings& s) { return static_cast<int>(s.controllerType); },
        [](Settings& s, int v) { s.controllerType = static_cast<ControlType>(v); });
    stepperRow(
        p, "SteerSensitivity", "STEERING SENSITIVITY", 1,
        [](const Settings& s) { return oneDecimal(s.driving.steeringSensitivity); },
        [](Settings& s, int d) {
            s.driving.steeringSensitivity =
                stepped(s.driving.steeringSensitivity, 0.1f, d, Settings::kMinSensitivity,
                        Settings::kMaxSensitivity);
        });
    stepperRow(
        p, "GamepadDeadZone", "GAMEPAD DEAD ZONE", 2,
        [](const Settings& s) { return percent(s.gamepadDeadZone); },
        [](Settings& s, int d) {
            // Steps of 0.05 up to the settings' own limit: 0.15 goes to 0.2 and reads 20%.
            s.gamepadDeadZone = stepped(s.gamepadDeadZone, 0.05f, d, 0.0f, Settings::kMaxDeadZone);
        });
    // Built by hand, not with switchRow: autoAccelerate lies inside driving, and a pointer to a
    // bool of Settings cannot reach it.
    engine::Entity& band = row(p, "AutoAccelerate", "AUTO ACCELERATE", 3);
    engine::Button& toggle = smallButton(
        p, band, "Toggle", {{1.0f, 0.5f}, {1.0f, 0.5f}, {340, 36}, {-200, 0}}, "", [&engine] {
            edit(engine, [](Settings& s) { s.driving.autoAccelerate = !s.driving.autoAccelerate; });
        });
    auto* text = toggle.entity().findChild("Text")->getComponent<engine::Text>();
    controller.addRefresh([label = engine::Ref<engine::Text>(text)](const Settings& s) {
        if (engine::Text* shown = label.get()) {
            shown->setText(onOff(s.driving.autoAccelerate));
        }
    });
    gamepadRows(p);
}

// The order here is the order of the rows on the keys page. The array's length comes from
// kDriveActionCount, so it has to be kept in step with the actions.
constexpr std::array<std::pair<DriveAction, const char*>, platform::vehicle::kDriveActionCount>
    kActionCaptions{{
        {DriveAction::SteerLeft, "STEER LEFT"},
        {DriveAction::SteerRight, "STEER RIGHT"},
        {DriveAction::Gas, "ACCELERATE"},
        {DriveAction::Brake, "BRAKE"},
        {DriveAction::Nitrous, "NITROUS"},
        {DriveAction::Handbrake, "HANDBRAKE"},
        {DriveAction::Horn, "HORN"},
        {DriveAction::HighBeam, "HIGH BEAMS"},
    }};

/// A key's name in the player's language. Key names are looked up as "KEY:" and the name, apart
/// from the menu's words (the HOME key is not the menu's HOME); a key without an entry (a letter,
/// a digit) shows its name as the keyboard prints it.
std::string shownKeyName(engine::Key key, const engine::UiSystem* ui) {
    std::string name(engine::keyName(key));
    for (char& c : name) {
        // toupper takes only values an unsigned char can hold, or EOF, so a negative char has to
        // be converted first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::string id = "KEY:" + name;
    std::string shown = ui ? ui->translated(id) : id;
    // An id that comes back unchanged counts as having no entry, and the plain name is used so
    // that the "KEY:" prefix is not shown. A missing UiSystem ends the same way.
    return shown == id ? name : shown;
}

std::string keyCaption(const Settings& s, DriveAction action, int slot,
                       const OptionsController& controller, const engine::UiSystem* ui) {
    // Tested before the stored key, so the slot being captured shows dots even if it already has a
    // key; the other slots are not affected.
    if (controller.capture() == std::make_pair(action, slot)) {
        return "...";
    }
    // A slot may be empty, which is shown as a dash.
    const auto& key = s.driving.slots(action)[static_cast<std::size_t>(slot)];
    if (!key) {
        return "-";
    }
    return shownKeyName(*key, ui);
}

void buildKeysPage(engine::Engine& engine, OptionsController& controller, engine::Entity& box) {
    Page p = page(engine, controller, box, "Keys", "KEYS", 2);
    for (std::size_t i = 0; i < kActionCaptions.size(); ++i) {
        // The action is renamed in the captures below (action = action) because older language
        // rules do not let a lambda capture a structured binding directly.
        const auto [action, caption] = kActionCaptions[i];
        engine::Entity& band = row(p, std::string(platform::vehicle::driveActionName(action)),
                                   caption, static_cast<int>(i), kKeyRowStep);
        for (int slot = 0; slot < DriverBindings::kSlots; ++slot) {
            // Only two places exist: slot 0 on the left, and any further slot at -160. The buttons
            // are 240 wide, which leaves 20 between them.
            const float x = slot == 0 ? -420.0f : -160.0f;
            engine::Button& key = smallButton(
                p, band, "Key" + std::to_string(slot + 1),
                {{1.0f, 0.5f}, {1.0f, 0.5f}, {240, 32}, {x, 0}}, "",
                ui::whileAlive(controller, [action = action, slot](OptionsController& c) {
                    c.startCapture(action, slot);
                }));
            auto* text = key.entity().findChild("Text")->getComponent<engine::Text>();
            // Translated by key name, never as one of the menu's words.
            text->setVerbatim(true);
            // This caption depends on the controller's capture state as well as on the settings,
            // so the refresh holds a Ref to both the text and the controller and skips the update
            // if either is gone.
            controller.addRefresh(
                [label = engine::Ref<engine::Text>(text), action = action, slot,
                 owner = engine::Ref<OptionsController>(&controller)](const Settings& s) {
                    engine::Text* shown = label.get();
                    const OptionsController* c = owner.get();
                    if (shown && c) {
                        shown->setText(keyCaption(s, action, slot, *c,
                                                  c->engine().findModule<engine::UiSystem>()));
                    }
                });
        }
    }
    // Where a row after the last action would be: with eight actions, -145 - 8 * 38 = -449.
    const float y = kFirstRow - kKeyRowStep * static_cast<float>(kActionCaptions.size());
    smallButton(p, p.root, "ResetKeys", {{0.5f, 1.0f}, {0.5f, 1.0f}, {260, 34}, {-370, y}},
                "RESET KEYS",
                ui::whileAlive(controller, [](OptionsController& c) { c.resetKeys(); }));
    // Handed to the controller, which has the use of this line for its own messages; it starts
    // empty.
    controller.status = &ui::label(engine, "Status", p.root,
                                   {{0.5f, 1.0f}, {0.5f, 1.0f}, {700, 34}, {150, y}}, "", 22);
}

constexpr std::array<int, Settings::kFrameCaps.size()> kFrameCaps = Settings::kFrameCaps;

// Finds a value's position in a list. A value that is not listed counts as the first entry, so
// stepping up from it goes to the second and stepping down to the last.
int indexOf(const auto& list, const auto& value) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void buildGraphicsPage(engine::Engine& engine, OptionsController& controller, engine::Entity& box) {
    Page p = page(engine, controller, box, "Graphics", "GRAPHICS", 3);
    // The setting is the index itself: 0, 1 or 2 in the order of the names.
    choiceRow<3>(
        p, "GraphicsQuality", "QUALITY", 0, {"LOW", "MEDIUM", "HIGH"},
        [](const Settings& s) { return s.graphicsQuality; },
        [](Settings& s, int v) { s.graphicsQuality = v; });
    switchRow(p, "Bloom", "BLOOM", 1, &Settings::bloom);
    switchRow(p, "HQLights", "HQ LIGHTS", 2, &Settings::hqLights);
    switchRow(p, "LensFlare", "LENS FLARE", 3, &Settings::lensFlare);
    // With two choices both arrows do the same, as a step either way from one ends on the other.
    choiceRow<2>(
        p, "Display", "DISPLAY", 4, {"WINDOW", "FULLSCREEN"},
        [](const Settings& s) { return s.fullscreen ? 1 : 0; },
        [](Settings& s, int v) { s.fullscreen = v == 1; });
    // The setting stores the resolution and not its position, so each click looks the position up,
    // moves it round the list and stores the entry found there. An unlisted resolution is still
    // shown as it is.
    stepperRow(
        p, "Resolution", "RESOLUTION", 5,
        [](const Settings& s) { return resolutionText(s.resolution); },
        [](Settings& s, int d) {
            const int n = static_cast<int>(Settings::kResolutions.size());
            const int next = ((indexOf(Settings::kResolutions, s.resolution) + d) % n + n) % n;
            s.resolution = Settings::kResolutions[static_cast<std::size_t>(next)];
        });
    switchRow(p, "VSync", "VSYNC", 6, &Settings::vsync);
    stepperRow(
        p, "FrameCap", "FRAME CAP", 7,
        [](const Settings& s) {
            // A cap of 0 or below means no cap and is shown as a word.
            return s.frameCap > 0 ? std::to_string(s.frameCap) + " FPS" : std::string("NONE");
        },
        [](Settings& s, int d) {
            const int n = static_cast<int>(kFrameCaps.size());
            const int next = ((indexOf(kFrameCaps, s.frameCap) + d) % n + n) % n;
            s.frameCap = kFrameCaps[static_cast<std::size_t>(next)];
        });
}

// Each language is named in its own words, whatever the language in use.
constexpr std::array<const char*, Settings::kLanguages.size()> kLanguageNames{"ENGLISH", "DEUTSCH",
                                                                              "TÜRKÇE"};

void buildGamePage(engine::Engine& engine, OptionsController& controller, engine::Entity& box) {
    Page p = page(engine, controller, box, "Game", "GAME", 4);
    // The names must follow the order of Settings::kLanguages: the position found there by the
    // language's code picks the name here. A code that is not listed shows the first name.
    choiceRow<kLanguageNames.size()>(
        p, "Language", "LANGUAGE", 0, kLanguageNames,
        [](const Settings& s) {
            return indexOf(Settings::kLanguages, std::string_view(s.language));
        },
        [](Settings& s, int v) {
            s.language = std::string(Settings::kLanguages[static_cast<std::size_t>(v)]);
        });
    switchRow(p, "PauseOnFocusLoss", "PAUSE WHEN THE WINDOW IS LEFT", 1,
              &Settings::pauseOnFocusLoss);
    switchRow(p, "ColourBlindHud", "COLOUR-BLIND HUD", 2, &Settings::colourBlindHud);
    switchRow(p, "ReducedCameraMotion", "REDUCED CAMERA MOTION", 3, &Settings::reducedCameraMotion);
    stepperRow(
        p, "TextScale", "TEXT SIZE", 4, [](const Settings& s) { return percent(s.textScale); },
        [](Settings& s, int d) {
            s.textScale =
                stepped(s.textScale, 0.1f, d, Settings::kMinTextScale, Settings::kMaxTextScale);
        });
}

}  // namespace

engine::Entity& buildSettingsBox(engine::Engine& engine, engine::Entity& parent) {
    engine::Image& box = ui::panel(engine, "Settings", parent,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, kBoxSize, {0, 8}}, menu::kPanel);
    // Added before any page is built, because each page registers its root, tab and refreshes with
    // it.
    auto& controller = box.entity().addComponent<OptionsController>();
    ui::label(engine, "Title", box.entity(), {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 50}, {0, -35}},
              "OPTIONS", 34);
    buildAudioPage(engine, controller, box.entity());
    buildControlsPage(engine, controller, box.entity());
    buildKeysPage(engine, controller, box.entity());
    buildGraphicsPage(engine, controller, box.entity());
    buildGamePage(engine, controller, box.entity());
    return box.entity();
}

engine::Entity& buildOptionsPanel(engine::Engine& engine, engine::Entity& canvas,
                                  KV_MainMenuHandler& menu) {
    auto& panel = menu::menuPanel(engine, "Options", canvas);
    // Gives the menu its handle on the panel.
    menu.optionsMenu = &panel;
    buildSettingsBox(engine, panel);
    buildProfileBackupRow(engine, panel);
    // The main menu's panel is looked up at the click and not now, so it may be set after this
    // panel is built.
    ui::button(engine, "Back", panel, menu::kBackButton, "BACK",
               ui::whileAlive(menu, [](KV_MainMenuHandler& m) { m.EnableMenu(m.mainMenu.get()); }));
    return panel;
}

}  // namespace game
