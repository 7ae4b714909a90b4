#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Ref.hpp"
#include "platform/netplay/NetCallbacks.hpp"
#include "platform/netplay/protocol/Value.hpp"

namespace engine {
class Entity;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace platform::netplay {
class NetClient;
}

namespace game {

class KV_MainMenuHandler;
class NetView;
class PlayServicesSystem;

/// The duel lobby on the menu's duel panel: connects to the relay, finds or opens a two-seat
/// room, shows both players, runs the start countdown both devices share and starts the room's
/// race scene, publishing the look of the player's car for the opponent's replica.
class NetMenuManager : public engine::Behaviour, private platform::netplay::NetCallbacks {
public:
    engine::Ref<PlayServicesSystem> playServicesSystem;
    platform::netplay::PropertyTable userInfo;
    std::string connectedPlayerName;
    std::optional<platform::netplay::Bytes> connectedPlayerImageByte;
    engine::Ref<engine::Text> enemyPlayerText;
    engine::Ref<engine::Text> enemyReadyText;
    engine::Ref<engine::Text> myPlayerNameText;
    engine::Color enemyReadyColor{0.2f, 0.75f, 0.3f, 1.0f};
    engine::Color enemyReadyFirstColor;
    std::array<engine::Ref<engine::Entity>, 2> readyImage;
    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::Image> enemyAvatar;
    bool isTimerStart = false;
    float startTimer = 3.0f;
    platform::netplay::PropertyTable roomProps;
    engine::Ref<KV_MainMenuHandler> mainMenuHandler;
    /// The local player's avatar beside their name, as the account shows it.
    engine::Ref<engine::Image> myAvatar;
    /// What each avatar's frame shows while it has no picture yet.
    engine::Ref<engine::Entity> myAvatarPlaceholder;
    engine::Ref<engine::Entity> enemyAvatarPlaceholder;

    static constexpr const char* kGameVersion = "v1";
    /// The lobby's network view, a scene view both devices place.
    static constexpr std::int32_t kLobbyViewId = 1;
    /// An opponent's avatar is decoded only within these bounds.
    static constexpr std::size_t kMaxAvatarBytes = 256 * 1024;
    static constexpr std::uint32_t kMaxAvatarSide = 256;

    /// Publishes the local player's name and avatar as player properties.
    void SetUserInfo();
    /// Finds a match: asks for a sign-in when signed out, else joins a random room.
    void MatchWithUser();
    /// Leaves the room; the panel resets when the relay confirms.
    void ExitFromRoom();
    /// Target of the remote call "StartTimer".
    void StartTimer();
    void MatchStartText();
    void StartTime();

    /// The picture shown for an opponent without a usable avatar.
    [[nodiscard]] static std::shared_ptr<const engine::Texture> defaultAvatar();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void onConnectedToMaster() override;
    void onJoinRandomFailed(const std::string& reason) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onPlayerEnteredRoom(const platform::netplay::Player& player) override;
    void onLeftRoom() override;

    void showOpponent(const platform::netplay::Player& player);
    void showOpponentAvatar();
    void countDown();
    void startRace();
    void publishCar();
    void resetPanel();
    void setReadyColor(const engine::Color& color);
    [[nodiscard]] std::string localName() const;
    [[nodiscard]] platform::netplay::NetClient* client() const;

    engine::Ref<NetView> view_;
};

}  // namespace game
