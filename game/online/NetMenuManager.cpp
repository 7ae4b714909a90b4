/*
 * Runs a duel from matchmaking to race start through callbacks from the network client and a
 * per-frame countdown. MatchWithUser tries a random room, and when that fails onJoinRandomFailed
 * opens one whose properties carry the race scene. The device already in the room sees the
 * opponent enter and, after a delay, sends the StartTimer call to both; each device then counts
 * down in update and reads the same scene from the room. userInfo collects the local player's
 * properties: SetUserInfo puts in the name and picture, publishCar adds the car, and each sends
 * the whole table.
 */
#include "game/online/NetMenuManager.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/image/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/garage/KV_MainMenuHandler.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/services/PlayServicesSystem.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/assets/KV_PlayerCars.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {

namespace net = platform::netplay;

namespace {

// Upper bound given to the random draw in onJoinRandomFailed; the room's name is the drawn number
// in decimal digits.
constexpr std::int32_t kRoomNameLimit = 99999;
// Room property that onJoinRandomFailed writes and startRace reads, so both must use this one key.
constexpr const char* kSceneKey = "Scene";

// The rectangle is computed before the texture is moved into the sprite, because the pointer is
// empty after the move. The caller must pass a non-null texture.
std::shared_ptr<engine::Sprite> spriteOver(std::shared_ptr<const engine::Texture> texture) {
    const engine::PixelRect whole{0, 0, texture->width(), texture->height()};
    return std::make_shared<engine::Sprite>(std::move(texture), whole, glm::vec2(0.0f));
}

/// A frame shows its placeholder exactly while it shows no avatar, so a picture with transparent
/// parts never lets it through.
void showPlaceholder(const engine::Ref<engine::Image>& avatar,
                     const engine::Ref<engine::Entity>& placeholder) {
    // Reads the avatar's own active flag, so it has to run after that flag has been set for the
    // frame. With no avatar image at all the placeholder stays visible.
    if (engine::Entity* shown = placeholder.get()) {
        const engine::Image* picture = avatar.get();
        shown->setActive(picture == nullptr || !picture->entity().activeSelf());
    }
}

// Labels are optional: one that is not assigned is skipped, so the callers need no checks of their
// own.
void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) {
        label->setText(text);
    }
}

/// A name as a label shows it: at most as many characters as an account's name has.
std::string shownName(const std::string& name) {
    // Counts UTF-8 characters, not bytes, so a cut falls between characters.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Continuation bytes have the form 10xxxxxx and are not counted. At the first byte of the
        // 17th character everything before it is returned: 17 ASCII letters are cut at i = 16, and
        // 17 two-byte letters at i = 32, which keeps 16 characters both times.
        if ((byte & 0xC0U) != 0x80U && ++characters > 16) {
            return name.substr(0, i);
        }
    }
    return name;
}

}  // namespace

// The static local is drawn on the first call and shared by later ones, so callers receive the
// same read-only texture.
std::shared_ptr<const engine::Texture> NetMenuManager::defaultAvatar() {
    // A grey head and shoulders, drawn once.
    static const std::shared_ptr<const engine::Texture> picture = [] {
        constexpr int kSide = 64;
        std::vector<std::uint8_t> pixels(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = static_cast<float>(x) - 31.5f;
                const float head = std::hypot(dx, static_cast<float>(y) - 22.0f);
                // Scaling dx by 0.8 widens the circle into an ellipse with a half-width of 26 /
                // 0.8 = 32.5 pixels. Its centre, y = 66, lies past the last row, 63, so just the
                // part from row 41 on appears as shoulders, clear of the head, which ends before
                // row 34.
                const float body = std::hypot(dx * 0.8f, static_cast<float>(y) - 66.0f);
                const bool figure = head < 12.0f || body < 26.0f;
                const std::uint8_t shade = figure ? 170 : 90;
                // Four bytes per pixel, row by row: x = 2, y = 1 starts at (64 + 2) * 4 = 264. A
                // figure pixel becomes 170, 170, 185, 255, the last byte making it opaque.
                const std::size_t at = (static_cast<std::size_t>(y) * kSide + x) * 4;
                pixels[at] = pixels[at + 1] = shade;
                pixels[at + 2] = static_cast<std::uint8_t>(shade + 15);
                pixels[at + 3] = 255;
            }
        }
        return std::make_shared<const engine::Texture>("DefaultAvatar", kSide, kSide,
                                                       std::move(pixels));
    }();
    return picture;
}

void NetMenuManager::awake() {
    // Without a NetView on this entity view_ stays null; StartTime then sends nothing and no
    // remote call is handled here.
    view_ = entity().getComponent<NetView>();
    if (NetView* view = view_.get()) {
        view->bindSceneView(kLobbyViewId);
        // The handler holds a Ref instead of a bare pointer, so a call that comes after the lobby
        // is destroyed finds null and does nothing.
        view->onRemoteCall("StartTimer",
                           [self = engine::Ref<NetMenuManager>(this)](const auto&, const auto&) {
                               if (NetMenuManager* lobby = self.get()) {
                                   lobby->StartTimer();
                               }
                           });
    }
}

void NetMenuManager::start() {
    if (enemyReadyText) {
        // Saved before showOpponent can recolour the label; resetPanel puts this colour back when
        // the room is left.
        enemyReadyFirstColor = enemyReadyText->color();
    }
    net::NetClient* network = client();
    if (network == nullptr) {
        return;
    }
    // Registered before the leave and connect requests below, so that their results reach the
    // callbacks of this object.
    network->addCallbackTarget(this);
    // Back from a duel the room is still joined; a new search starts from outside it.
    if (network->inRoom()) {
        ExitFromRoom();
    }
    // The connection belongs to the session and can outlast the menu scene, so it is opened only
    // when there is none.
    if (network->state() == net::NetClient::State::Disconnected) {
        (void)network->connect(kGameVersion);
    }
}

void NetMenuManager::onDestroy() {
    // The client can outlive this lobby and must not keep a pointer to it. The session may already
    // be gone at shutdown, hence the null check.
    if (net::NetClient* network = client()) {
        network->removeCallbackTarget(this);
    }
}

void NetMenuManager::update() {
    if (myAvatar && playServicesSystem && playServicesSystem->userImage) {
        // Copied every frame, so a picture that the account delivers late still appears. A null
        // sprite hides the avatar, and the placeholder calls below depend on that flag being set
        // first.
        const auto& sprite = playServicesSystem->userImage->sprite();
        myAvatar->entity().setActive(sprite != nullptr);
        myAvatar->setSprite(sprite);
    }
    showPlaceholder(myAvatar, myAvatarPlaceholder);
    showPlaceholder(enemyAvatar, enemyAvatarPlaceholder);
    countDown();
}

void NetMenuManager::SetUserInfo() {
    PlayServicesSystem* services = playServicesSystem.get();
    // showOpponent on the other device looks up these same keys, "Name" and "PlayerTexture".
    // Without a services object the name is empty; without picture bytes an entry stored earlier
    // stays in the table.
    userInfo["Name"] = services ? services->userName : std::string();
    if (services && services->playerTextureByte) {
        userInfo["PlayerTexture"] = *services->playerTextureByte;
    }
    if (net::NetClient* network = client()) {
        (void)network->setLocalPlayerProperties(userInfo);
    }
    engine::Log::info("User info set");
}

void NetMenuManager::MatchWithUser() {
    PlayServicesSystem* services = playServicesSystem.get();
    // A signed-out player gets the sign-in request and nothing more: no search is queued, so
    // MatchWithUser has to be called again afterwards.
    if (services == nullptr || !services->isUserAuth) {
        if (services) {
            services->ForceSignIn();
        }
        return;
    }
    net::NetClient* network = client();
    // Joining is asked for only in the ConnectedToMaster state. While still connecting, or already
    // in a room, the call does nothing.
    if (network != nullptr && network->state() == net::NetClient::State::ConnectedToMaster) {
        (void)network->joinRandomRoom();
    }
}

void NetMenuManager::ExitFromRoom() {
    if (net::NetClient* network = client()) {
        (void)network->leaveRoom();
    }
}

void NetMenuManager::StartTimer() {
    // Sets just a flag; countDown does the work from the next update that finds this device in a
    // room.
    isTimerStart = true;
}

void NetMenuManager::MatchStartText() {
    setText(infoText, "Starting Match In: 3 Secs");
}

void NetMenuManager::StartTime() {
    // AllBuffered includes the sender, so this device starts its own countdown through the same
    // remote call as the opponent's.
    if (NetView* view = view_.get()) {
        (void)view->rpc("StartTimer", net::RpcTarget::AllBuffered);
    }
}

void NetMenuManager::onConnectedToMaster() {
    // Called by the client itself, so the session exists and client() needs no null check here;
    // the other room callbacks rely on this too.
    net::NetClient* network = client();
    (void)network->setNickName(playServicesSystem ? playServicesSystem->userName : "");
    network->setAutomaticallySyncScene(true);
}

void NetMenuManager::onJoinRandomFailed(const std::string&) {
    net::RoomOptions options;
    // Two seats: the creator and one opponent.
    options.maxPlayers = 2;
    options.isVisible = true;
    options.isOpen = true;
    // Stored as int32, the type startRace asks for with get_if; an entry of another type would be
    // read as no scene. The choice travels with the room, so both devices load the same track.
    roomProps[kSceneKey] =
        std::int32_t{engine().random().range(kFirstRaceScene, kLastRaceScene + 1)};
    options.customProperties = roomProps;
    const std::string name = std::to_string(engine().random().range(0, kRoomNameLimit));
    (void)client()->createRoom(name, options);
}

void NetMenuManager::onCreatedRoom() {
    engine::Log::info("OnCreatedRoom");
    setText(myPlayerNameText, shownName(localName()));
}

void NetMenuManager::onJoinedRoom() {
    engine::Log::info("OnJoinedRoom");
    net::NetClient* network = client();
    // The creator's name was set in onCreatedRoom and its opponent arrives through
    // onPlayerEnteredRoom. The rest is for the player who joins second and finds the opponent
    // already seated.
    if (network->isMasterClient()) {
        return;
    }
    for (const net::Player& player : network->room()->players) {
        if (player.isLocal) {
            setText(myPlayerNameText, shownName(localName()));
        } else {
            // showOpponent stores the name and picture bytes that showOpponentAvatar then reads,
            // so the order matters.
            showOpponent(player);
            showOpponentAvatar();
        }
    }
}

void NetMenuManager::onPlayerEnteredRoom(const net::Player& player) {
    showOpponent(player);
    // Runs on the device that was in the room first. The notice comes 2 seconds after the opponent
    // enters and the StartTimer call at 5; with the initial startTimer of 3 the race begins about
    // 8 seconds after the arrival, plus network delay.
    invoke("MatchStartText", 2.0, [this] { MatchStartText(); });
    invoke("StartTime", 5.0, [this] { StartTime(); });
    showOpponentAvatar();
}

void NetMenuManager::onLeftRoom() {
    resetPanel();
}

void NetMenuManager::showOpponent(const net::Player& player) {
    const auto name = player.customProperties.find("Name");
    // The properties come from the other device, so a missing entry or one of another type is
    // treated as an empty name, and likewise as no picture below.
    const auto* text =
        name == player.customProperties.end() ? nullptr : std::get_if<std::string>(&name->second);
    connectedPlayerName = text ? *text : std::string();
    const auto image = player.customProperties.find("PlayerTexture");
    const auto* bytes =
        image == player.customProperties.end() ? nullptr : std::get_if<net::Bytes>(&image->second);
    // Assigned even when there are no bytes, so a previous opponent's picture is not shown for
    // this one.
    connectedPlayerImageByte = bytes ? std::optional<net::Bytes>(*bytes) : std::nullopt;
    setText(enemyPlayerText, shownName(connectedPlayerName));
    setText(enemyReadyText, "READY!");
    if (enemyReadyText) {
        enemyReadyText->setColor(enemyReadyColor);
    }
    setReadyColor(enemyReadyColor);
    if (enemyAvatar) {
        enemyAvatar->entity().setActive(true);
    }
    setText(infoText, "Player Found!");
}

void NetMenuManager::showOpponentAvatar() {
    if (!enemyAvatar) {
        return;
    }
    enemyAvatar->entity().setActive(true);
    // Absent and empty bytes both lead to the default picture, so the frame is filled for every
    // opponent.
    if (!connectedPlayerImageByte || connectedPlayerImageByte->empty()) {
        engine::Log::info("Duel: " + connectedPlayerName +
                          " has no avatar; showing the default picture");
        enemyAvatar->setSprite(spriteOver(defaultAvatar()));
        return;
    }
    // The limits are handed to the decoder: at most 256 KiB of data and 256 pixels a side. A
    // picture that fails to decode costs the opponent their avatar, not the match.
    const engine::PngCodec codec({kMaxAvatarBytes, kMaxAvatarSide, kMaxAvatarSide});
    const auto decoded = codec.decode(*connectedPlayerImageByte, "EnemyAvatar");
    if (!decoded.ok()) {
        engine::Log::warning("Duel: the avatar of " + connectedPlayerName + " was refused (" +
                             decoded.error + "); showing the default picture");
        enemyAvatar->setSprite(spriteOver(defaultAvatar()));
        return;
    }
    enemyAvatar->setSprite(spriteOver(decoded.texture));
}

void NetMenuManager::countDown() {
    net::NetClient* network = client();
    // Checks the room as well as the flag, since startRace reads the room without a null check.
    if (network == nullptr || !network->inRoom() || !isTimerStart) {
        return;
    }
    // The cast drops the fraction, so the label shows whole seconds left: 2.98 reads as 2, and
    // anything from 0.99 down to just below zero reads as 0.
    startTimer -= engine().clock().deltaTime();
    setText(infoText,
            "Starting Match In: " + std::to_string(static_cast<int>(startTimer)) + " Secs..");
    if (startTimer <= 0.0f) {
        startRace();
        // Clearing the flag makes startRace run once per StartTimer call, also when it refuses the
        // scene and leaves the room.
        isTimerStart = false;
    }
}

void NetMenuManager::startRace() {
    const net::Room* room = client()->room();
    const auto scene = room->customProperties.find(kSceneKey);
    const auto* index =
        scene == room->customProperties.end() ? nullptr : std::get_if<std::int32_t>(&scene->second);
    // The room's creator chose the scene; a value outside the race scenes would leave this
    // device on the loading screen for ever.
    if (index == nullptr || *index < kFirstRaceScene || *index > kLastRaceScene) {
        engine::Log::warning("Duel: room " + room->name + " names no race scene; leaving it");
        ExitFromRoom();
        return;
    }
    engine::Log::info("Duel: racing in scene " + std::to_string(*index));
    if (KV_MainMenuHandler* menu = mainMenuHandler.get()) {
        menu->SelectModeMulti(*index);
    }
    publishCar();
}

void NetMenuManager::publishCar() {
    KV_MainMenuHandler* menu = mainMenuHandler.get();
    const auto& cars = racing::KV_PlayerCars::Instance().cars;
    const Profile profile = profileOf(engine());
    const int selected = profile.getInt(keys::kSelectedPlayerCarIndex);
    // An index outside the car list adds no "SelectedCar" entry, and one set by an earlier publish
    // stays.
    if (selected >= 0 && static_cast<std::size_t>(selected) < cars.size()) {
        userInfo["SelectedCar"] = cars[static_cast<std::size_t>(selected)].playerCar;
    }
    // Colour, wheel and sticker are saved per car under keys built from the current car entity's
    // name, so renaming that entity loses the link to the saved look.
    const std::string car =
        menu && menu->currentCar ? menu->currentCar->entity().name() : std::string();
    const engine::Color body =
        profile.getColor(keys::carKey(car, keys::kBodyColor),
                         racing::KV_VantorroProperties::Instance()._defaultBodyColor);
    // Alpha is left out; the opponent receives red, green and blue.
    userInfo["BodyColor"] = net::Vec3{body.r, body.g, body.b};
    userInfo["SelectedWheel"] =
        std::int32_t{profile.getInt(keys::carKey(car, keys::kSelectedWheel))};
    userInfo["SelectedSticker"] =
        std::int32_t{profile.getInt(keys::carKey(car, keys::kSelectedSticker))};
    (void)client()->setLocalPlayerProperties(userInfo);
}

// Returns the panel to its waiting look after onLeftRoom. Hiding the avatar also makes the next
// update show the opponent's placeholder again.
void NetMenuManager::resetPanel() {
    setText(enemyPlayerText, "");
    setText(myPlayerNameText, "");
    setText(enemyReadyText, "WAITING");
    if (enemyReadyText) {
        enemyReadyText->setColor(enemyReadyFirstColor);
    }
    setReadyColor(enemyReadyFirstColor);
    if (enemyAvatar) {
        enemyAvatar->setSprite(nullptr);
        enemyAvatar->entity().setActive(false);
    }
    setText(infoText, "WAITING PLAYER");
}

void NetMenuManager::setReadyColor(const engine::Color& color) {
    // The marks are plain entities, so each is asked for its Image; empty slots and entities
    // without one are passed over.
    for (const auto& mark : readyImage) {
        if (engine::Entity* e = mark.get()) {
            if (auto* image = e->getComponent<engine::Image>()) {
                image->setColor(color);
            }
        }
    }
}

std::string NetMenuManager::localName() const {
    // Reads the name back from userInfo, so the label matches what was published and is empty
    // until SetUserInfo has run.
    const auto found = userInfo.find("Name");
    const auto* name = found == userInfo.end() ? nullptr : std::get_if<std::string>(&found->second);
    return name ? *name : std::string();
}

net::NetClient* NetMenuManager::client() const {
    // Null when the run has no network session. Code reachable without a network has to check
    // this.
    auto* session = NetworkSession::of(engine());
    return session ? &session->client() : nullptr;
}

}  // namespace game
