#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netplay/ConnectionSettings.hpp"
#include "platform/netplay/NetCallbacks.hpp"
#include "platform/netplay/NetworkView.hpp"
#include "platform/netplay/Room.hpp"
#include "platform/netplay/protocol/Messages.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace platform::netplay {

/// Where a remote call goes, and whether the relay keeps it for players who join later.
enum class RpcTarget { All, Others, AllBuffered, OthersBuffered };

/// One networked prefab instance, as its creation handler and removal notice see it.
struct NetworkInstance {
    std::int32_t ownerActor = 0;
    std::string prefab;
    std::vector<std::int32_t> viewIds;
    Vec3 position;
    Quat rotation;
    std::vector<Value> data;
};

/// What the engine layer registers per prefab name: how many views an instance has, how to build
/// it (its views exist by then) and how to take it down when its owner leaves or the room ends.
struct PrefabHandler {
    std::int32_t viewCount = 1;
    std::function<void(const NetworkInstance&)> create;
    std::function<void(const NetworkInstance&)> remove;
};

/// The duel's networking client. It runs on the main thread: `service()`, called once per frame,
/// pumps ENet without blocking and delivers every callback and remote call from inside itself.
class NetClient {
public:
    enum class State { Disconnected, Connecting, ConnectedToMaster, Joining, InRoom, Leaving };
    /// Seconds on the clock that paces stream sends.
    using TimeSource = std::function<double()>;

    /// A disconnected client; the settings are validated when it connects.
    explicit NetClient(ConnectionSettings settings = {});
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    /// The settings the next connect uses.
    [[nodiscard]] const ConnectionSettings& settings() const { return settings_; }
    /// Replaces the settings while disconnected; false, with a log line, when invalid or
    /// connected.
    [[nodiscard]] bool setSettings(ConnectionSettings settings);

    /// Connects with the settings; only players of the same `gameVersion` meet.
    [[nodiscard]] bool connect(std::string_view gameVersion);
    /// Drops the connection at once; onDisconnected follows on the next service().
    void disconnect();
    /// Pumps the network once; delivers local calls queued last frame, then what arrived.
    void service();
    /// Paces stream sends by `source` (a game's own clock) instead of the wall clock.
    void setTimeSource(TimeSource source);

    /// Where the connection stands.
    [[nodiscard]] State state() const { return state_; }
    /// Connected to the relay and not busy joining or leaving.
    [[nodiscard]] bool isConnectedAndReady() const;
    /// In a room and not on the way out of it.
    [[nodiscard]] bool inRoom() const { return state_ == State::InRoom; }

    /// Adds a receiver of connection and room events; it must be removed before it goes.
    void addCallbackTarget(NetCallbacks* target);
    /// Stops events reaching `target`, even during the delivery in progress.
    void removeCallbackTarget(NetCallbacks* target);

    /// The name other players see; false when it is too long.
    bool setNickName(std::string_view nickName);
    /// The local player's nick name.
    [[nodiscard]] const std::string& nickName() const { return nickName_; }
    /// Kept for the engine layer, which follows the master client's scene loads when set.
    void setAutomaticallySyncScene(bool sync) { automaticallySyncScene_ = sync; }
    /// Whether the engine layer should follow the master client's scene loads.
    [[nodiscard]] bool automaticallySyncScene() const { return automaticallySyncScene_; }

    /// Asks for a random open room; onJoinedRoom or onJoinRandomFailed follows.
    [[nodiscard]] bool joinRandomRoom();
    /// Asks for a new room in the default lobby; onCreatedRoom and onJoinedRoom, or
    /// onCreateRoomFailed, follow.
    [[nodiscard]] bool createRoom(std::string_view name, const RoomOptions& options);
    /// Leaves the room and stays connected; onLeftRoom follows.
    [[nodiscard]] bool leaveRoom();

    /// The current room, or null outside one.
    [[nodiscard]] const Room* room() const;
    /// The local player's entry in the room, or null outside one.
    [[nodiscard]] const Player* localPlayer() const;
    /// The room's master client, or null outside a room.
    [[nodiscard]] const Player* masterClient() const;
    /// True when the local player is the room's master client.
    [[nodiscard]] bool isMasterClient() const;
    /// The local player's custom properties, kept across rooms.
    [[nodiscard]] const PropertyTable& localPlayerProperties() const { return localProperties_; }
    /// Merges into the local player's properties and sends the changes to the relay once, now or
    /// as soon as the connection is not between rooms; the relay keeps them across rooms. False,
    /// changing nothing, when they break the schema's limits.
    [[nodiscard]] bool setLocalPlayerProperties(const PropertyTable& changes);

    /// A view placed in the scene (ids 1..999), owned by whoever is master client.
    NetworkView* addSceneView(std::int32_t viewId);
    /// The view with this id, or null; look it up again after a callback, as views come and go.
    [[nodiscard]] NetworkView* view(std::int32_t viewId);
    /// Forgets a view, as its engine component does when it is destroyed.
    void removeView(std::int32_t viewId);

    /// Tells the client how to build and take down instances of the prefab `name`.
    void registerPrefab(std::string name, PrefabHandler handler);
    /// Creates a prefab owned by the local player on every device in the room; here its create
    /// handler runs before this returns.
    [[nodiscard]] std::optional<NetworkInstance> instantiate(std::string_view prefab,
                                                             const Vec3& position,
                                                             const Quat& rotation,
                                                             std::vector<Value> data = {});

    /// Takes down an instance this device owns, named by its first view id, on the other devices;
    /// the caller takes its own object down. False when no such own instance exists.
    bool destroy(std::int32_t firstViewId);

    /// Calls `method` on a view. A call to All also runs here, on the next service().
    [[nodiscard]] bool rpc(std::int32_t viewId, std::string_view method, RpcTarget target,
                           std::vector<Value> arguments = {});

private:
    struct HostDeleter {
        void operator()(ENetHost* host) const;
    };

    void handleEvents();
    void onPacket(std::span<const std::uint8_t> packet);
    void onConnectionLost(const std::string& reason);
    /// Drops the relay connection for one to `host:port`; the handshake continues in service().
    [[nodiscard]] bool connectTo(const std::string& host, std::uint16_t port);
    void handle(const Welcome& m);
    void handle(const JoinRandomFailed& m);
    void handle(const CreateRoomFailed& m);
    void handle(const RoomJoined& m);
    void handle(const PlayerEntered& m);
    void handle(const PlayerLeft& m);
    void handle(const RoomLeft& m);
    void handle(const PlayerPropertiesChanged& m);
    void handle(const NickNameChanged& m);
    void handle(const RemoteCallEvent& m);
    void handle(const StreamEvent& m);
    void handle(const InstantiateEvent& m);
    void handle(const DestroyEvent& m);
    void handle(const Redirect& m);
    void handle(const auto& clientMessage);

    void sendUnsentProperties();
    void deliverDeferred();
    void deliverCall(std::int32_t viewId, const std::string& method,
                     const std::vector<Value>& arguments, std::int32_t sender);
    void sendStreamsWhenDue();
    void createInstance(NetworkInstance instance);
    void removeInstancesOf(std::int32_t ownerActor);
    void leftRoom();
    void refreshOwnership();
    [[nodiscard]] Player* findPlayer(std::int32_t actor);
    [[nodiscard]] std::optional<std::int32_t> freeViewId();
    [[nodiscard]] bool send(const Message& message);
    void notify(const std::function<void(NetCallbacks&)>& call);

    ConnectionSettings settings_;
    std::unique_ptr<ENetHost, HostDeleter> host_;
    ENetPeer* peer_ = nullptr;
    State state_ = State::Disconnected;
    std::string gameVersion_;
    std::string nickName_;
    bool automaticallySyncScene_ = false;
    PropertyTable localProperties_;
    /// Changes the relay has not been sent yet.
    PropertyTable unsentProperties_;
    std::optional<Room> room_;
    std::int32_t localActor_ = 0;
    std::vector<NetCallbacks*> callbackTargets_;
    std::map<std::int32_t, NetworkView> views_;
    std::map<std::string, PrefabHandler, std::less<>> prefabs_;
    std::vector<NetworkInstance> instances_;
    /// Callbacks and local calls raised outside service(), delivered at the start of the next.
    std::deque<std::function<void()>> deferred_;
    std::int32_t nextOwnViewIndex_ = 1;
    TimeSource now_;
    double nextStreamSend_ = 0.0;
    /// The last room asked for, sent again when the relay hands the request over.
    std::optional<CreateRoom> lastCreate_;
    /// The request to repeat once the relay the client was handed over to has greeted it.
    std::optional<Message> handOver_;
};

}  // namespace platform::netplay
