/*
 * Builds the account strip of the top bar and a sign-in dialog, and wires both to the components
 * that run them. The builders create the widgets and store those needed later in fields of
 * PlayServicesSystem and SignInPanel, and the buttons call back into these two through
 * `ui::whileAlive`. The work is done once, at build time; what the widgets show afterwards is up
 * to the components.
 */
#include "game/scenes/AccountUi.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/scenes/UiBuilder.hpp"
#include "game/services/PlayServicesSystem.hpp"
#include "game/services/SignInPanel.hpp"

namespace game {
namespace {

using ui::Place;

constexpr engine::Color kField{0.02f, 0.03f, 0.06f, 1.0f};
constexpr engine::Color kAvatarBack{0.2f, 0.22f, 0.3f, 1.0f};
// Above every menu panel, so the duel's forced sign-in is seen over the duel panel.
constexpr int kSignInSortOrder = 10;

// Puts an InputField on the box itself and makes a child label the text it edits. The label starts
// empty, fills the box and may shrink from size 26 down to 16.
engine::InputField& textField(engine::Engine& engine, const std::string& name,
                              engine::Entity& parent, const Place& place) {
    engine::Image& box = ui::panel(engine, name, parent, place, kField);
    auto& field = box.entity().addComponent<engine::InputField>();
    engine::Text& text = ui::label(engine, "Text", box.entity(), ui::kFill, "", 26);
    // The longest name a player may type, or a long path, stays inside the box.
    text.setBestFit(16);
    text.setVerbatim(true);  // what the player typed, never a word to translate
    field.setTextComponent(&text);
    return field;
}

void buildAccountStrip(engine::Engine& engine, engine::Entity& canvas,
                       PlayServicesSystem& services) {
    // The canvas must already have its "TopBar" child, since the result is used without a check.
    engine::Entity& bar = *canvas.findChild("TopBar");
    engine::Image& avatar = ui::panel(
        engine, "UserImage", bar, {{0.5f, 0.5f}, {0.5f, 0.5f}, {44, 44}, {-140, 0}}, {1, 1, 1, 1});
    avatar.entity().setActive(false);
    services.userImage = &avatar;
    services.userNameText =
        &ui::label(engine, "UserName", bar,
                   ui::inset({{0.5f, 0.5f}, {0.5f, 0.5f}, {120, 48}, {-50, 0}}), "GUEST", 20);
    // Between the avatar and SIGN OUT: a long name shrinks as far as captions do, and one
    // longer still is cut short.
    services.userNameText->setBestFit(ui::kCaptionMinFont);
    // Wide enough that SIGN OUT in the longer languages keeps a readable size inside its insets.
    auto& toggle =
        ui::button(engine, "SignIn", bar, {{0.5f, 0.5f}, {0.5f, 0.5f}, {120, 40}, {75, 0}},
                   "SIGN IN", ui::whileAlive(services, [](PlayServicesSystem& s) { s.SignIn(); }));
    // Kept so that the caption can change with the sign-in state; this relies on `ui::button`
    // naming its label "Text".
    services.signInCaption = toggle.entity().findChild("Text")->getComponent<engine::Text>();
    services.signInCaption->setFontSize(18);
    // Signed in, the caption reads SIGN OUT, which some languages say at length.
    services.signInCaption->setBestFit(12);
}

// All the widgets hang on one panel, which is hidden at the end. `screen` sits on another entity,
// so hiding the panel does not switch that component off with it.
void buildSignInScreen(engine::Engine& engine, SignInPanel& screen) {
    auto& canvas = ui::canvas(engine, "SignInCanvas", kSignInSortOrder);
    engine::Image& box = ui::panel(engine, "SignInPanel", canvas,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {640, 420}, {0, 0}}, menu::kPanel);
    auto& panel = box.entity();
    screen.panel = &panel;
    ui::label(engine, "Title", panel, {{0.0f, 1.0f}, {1.0f, 1.0f}, {0, 60}, {0, -40}}, "SIGN IN",
              36);
    ui::label(engine, "NameCaption", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {150, 50}, {95, -105}},
              "NAME", 24);
    screen.nameField =
        &textField(engine, "Name", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {300, 50}, {330, -105}});
    ui::label(engine, "FileCaption", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {150, 50}, {95, -170}},
              "PNG FILE", 24);
    ui::label(engine, "PictureCaption", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {150, 50}, {95, -240}},
              "PICTURE", 24);
    screen.fileField =
        &textField(engine, "File", panel, {{0.0f, 1.0f}, {0.0f, 1.0f}, {300, 50}, {330, -170}});
    engine::Image& back =
        ui::panel(engine, "PreviewBack", panel,
                  {{1.0f, 1.0f}, {1.0f, 1.0f}, {136, 136}, {-90, -150}}, kAvatarBack);
    // 8 units smaller each way than its backing, which shows as a 4-unit frame around the picture.
    screen.preview = &ui::panel(engine, "Preview", back.entity(),
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0}}, {1, 1, 1, 1});
    // The x of 0 is only a placeholder: `at` works on its own copy and fills in 290 or 430, so the
    // two buttons share one height and size.
    const Place pick{{0.0f, 1.0f}, {0.0f, 1.0f}, {130, 50}, {0, -240}};
    auto at = [](Place place, float x) {
        place.position.x = x;
        return place;
    };
    for (auto* choice :
         {&ui::button(engine, "NamePicture", panel, at(pick, 290), "FROM NAME",
                      ui::whileAlive(screen, [](SignInPanel& s) { s.UseNamePicture(); })),
          &ui::button(engine, "FilePicture", panel, at(pick, 430), "FROM FILE",
                      ui::whileAlive(screen, [](SignInPanel& s) { s.UseFilePicture(); }))}) {
        choice->entity().findChild("Text")->getComponent<engine::Text>()->setFontSize(20);
    }
    // Stretched along the bottom edge and 40 units narrower than the panel: 640 wide gives 600,
    // with 20 free on each side. It starts without text.
    screen.status = &ui::label(engine, "Status", panel,
                               {{0.0f, 0.0f}, {1.0f, 0.0f}, {-40, 40}, {0, 125}}, "", 20);
    screen.status->setColor(menu::kNo);
    ui::button(engine, "Confirm", panel, {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 64}, {-120, 55}}, "OK",
               ui::whileAlive(screen, [](SignInPanel& s) { s.Confirm(); }));
    ui::button(engine, "Cancel", panel, {{0.5f, 0.0f}, {0.5f, 0.0f}, {200, 64}, {120, 55}},
               "CANCEL", ui::whileAlive(screen, [](SignInPanel& s) { s.Cancel(); }));
    panel.setActive(false);
}

}  // namespace

// `services` has to exist before the strip is built, as the strip fills its fields and binds a
// button to it. The returned reference belongs to the new "PlayServicesSystem" entity and is good
// only as long as that entity lives.
PlayServicesSystem& buildAccountUi(engine::Engine& engine, engine::Entity& canvas) {
    auto& holder = engine.createEntity("PlayServicesSystem");
    auto& services = holder.addComponent<PlayServicesSystem>();
    buildAccountStrip(engine, canvas, services);
    buildSignInScreen(engine, holder.addComponent<SignInPanel>());
    return services;
}

}  // namespace game
