/*
 * Builds the online duel's lobby and wires it to a NetMenuManager on the same panel. The builders
 * create both players' frames, the ready marks and the status texts, and store them in the
 * manager's fields. From then on the buttons only call the manager: FIND MATCH sets the user's
 * info and asks for a match, LEAVE exits the room, and the back button exits the room and hides
 * the panel as well.
 */
#include "game/scenes/DuelPanel.hpp"

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/online/NetMenuManager.hpp"
#include "game/online/NetView.hpp"
#include "game/scenes/MenuKit.hpp"
#include "game/services/PlayServicesSystem.hpp"

namespace game {
namespace {

using ui::Place;

constexpr engine::Color kWaiting{0.75f, 0.75f, 0.8f, 1.0f};
constexpr engine::Color kAvatarBack{0.2f, 0.22f, 0.3f, 1.0f};
constexpr engine::Color kFigure{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kUnknownFigure{0.6f, 0.6f, 0.65f, 1.0f};  // dimmed, so the mark stands out

/// The frame's picture until a player's own is known: the grey figure every account without an
/// avatar gets, with a question mark on the opponent's side while nobody is found.
engine::Entity& placeholder(engine::Engine& engine, engine::Entity& frame, bool unknown) {
    engine::Image& figure =
        ui::panel(engine, "Placeholder", frame, {{0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0}},
                  unknown ? kUnknownFigure : kFigure);
    // Each call wraps the default avatar in a new sprite, so the two sides don't share one.
    figure.setSprite(std::make_shared<engine::Sprite>(NetMenuManager::defaultAvatar()));
    if (unknown) {
        ui::label(engine, "Unknown", figure.entity(),
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0}}, "?", 88);
    }
    return figure.entity();
}

/// A player's side of the panel: a framed avatar over its placeholder, and a name under it.
struct PlayerSide {
    engine::Image* avatar = nullptr;
    engine::Entity* placeholder = nullptr;
};

// Hands its results back in two ways: the avatar and placeholder in the returned struct, and the
// name label straight through nameText, which is a field of the manager. The frame is 136 wide
// around a 128 picture, so a 4-unit border shows.
PlayerSide playerSide(engine::Engine& engine, engine::Entity& box, const std::string& name, float x,
                      bool unknown, engine::Ref<engine::Text>& nameText) {
    engine::Image& frame =
        ui::panel(engine, name + "Frame", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {136, 136}, {x, 45}},
                  kAvatarBack);
    PlayerSide side;
    side.placeholder = &placeholder(engine, frame.entity(), unknown);
    // Created after the placeholder and on the same 128-unit square, so it covers the grey figure
    // once shown. It starts hidden because it has no picture yet; until then the placeholder is
    // what the player sees.
    side.avatar = &ui::panel(engine, name + "Avatar", frame.entity(),
                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {128, 128}, {0, 0}}, {1, 1, 1, 1});
    side.avatar->entity().setActive(false);
    nameText = &ui::label(engine, name + "Name", box,
                          {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 44}, {x, -50}}, "", 28);
    nameText->setBestFit(16);     // the longest names stay under their own frame
    nameText->setVerbatim(true);  // an account's name as it is written
    return side;
}

void buildLobby(engine::Engine& engine, engine::Entity& duel, NetMenuManager& lobby) {
    // The box is found by name and used unchecked, so titledPanel must have created it before this
    // runs.
    engine::Entity& box = *duel.findChild("Box");
    const PlayerSide mine = playerSide(engine, box, "My", -220, false, lobby.myPlayerNameText);
    lobby.myAvatar = mine.avatar;
    lobby.myAvatarPlaceholder = mine.placeholder;
    const PlayerSide enemy = playerSide(engine, box, "Enemy", 220, true, lobby.enemyPlayerText);
    lobby.enemyAvatar = enemy.avatar;
    lobby.enemyAvatarPlaceholder = enemy.placeholder;
    ui::label(engine, "Versus", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {120, 60}, {0, 45}}, "VS", 44);
    // Index 0 is the mark on the left, the player's own side, and index 1 the one on the
    // opponent's. At -60 and 60 they sit on the two edges of the VS label.
    for (std::size_t i = 0; i < lobby.readyImage.size(); ++i) {
        const float x = i == 0 ? -60.0f : 60.0f;
        lobby.readyImage[i] = &ui::panel(engine, "Ready" + std::to_string(i), box,
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {18, 18}, {x, 45}}, kWaiting)
                                   .entity();
    }
    lobby.enemyReadyText =
        &ui::label(engine, "EnemyReady", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 36}, {220, -88}},
                   "WAITING", 24);
    lobby.enemyReadyText->setColor(kWaiting);
    // The label itself starts in the waiting colour; this one is only stored with the manager for
    // later use.
    lobby.enemyReadyColor = menu::kYes;
    lobby.infoText =
        &ui::label(engine, "Info", box, {{0.5f, 0.5f}, {0.5f, 0.5f}, {700, 34}, {0, -126}},
                   "WAITING PLAYER", 26);
    ui::button(engine, "FindMatch", box, {{0.5f, 0.0f}, {0.5f, 0.0f}, {240, 56}, {-130, 44}},
               "FIND MATCH", ui::whileAlive(lobby, [](NetMenuManager& l) {
                   // The user's info is set first, so that it is in place when the match is asked
                   // for.
                   l.SetUserInfo();
                   l.MatchWithUser();
               }));
    // Leaves the room but keeps the panel open, unlike the back button.
    ui::button(engine, "Leave", box, {{0.5f, 0.0f}, {0.5f, 0.0f}, {240, 56}, {130, 44}}, "LEAVE",
               ui::whileAlive(lobby, [](NetMenuManager& l) { l.ExitFromRoom(); }));
}

}  // namespace

engine::Entity& buildDuelPanel(engine::Engine& engine, engine::Entity& canvas,
                               KV_MainMenuHandler& menu) {
    auto& duel = menu::titledPanel(engine, menu, canvas, "Duel", "ONLINE DUEL");
    duel.addComponent<NetView>();
    auto& lobby = duel.addComponent<NetMenuManager>();
    lobby.mainMenuHandler = &menu;
    // Looked up once, while building: a PlayServicesSystem created after this call is not picked
    // up.
    lobby.playServicesSystem = engine.findObjectOfType<PlayServicesSystem>();
    buildLobby(engine, duel, lobby);
    // Closing the panel gives up the seat, so no match starts behind the player's back.
    duel.findChild("Back")->getComponent<engine::Button>()->addListener(
        [panel = engine::Ref<engine::Entity>(&duel), room = engine::Ref<NetMenuManager>(&lobby)] {
            // Both objects are held through Ref and checked separately, so the click still does
            // its other half if one of them is gone. The room is left first, while the panel is
            // still active.
            if (NetMenuManager* l = room.get()) {
                l->ExitFromRoom();
            }
            if (engine::Entity* p = panel.get()) {
                p->setActive(false);
            }
        });
    return duel;
}

}  // namespace game
