#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/netplay/protocol/Schema.hpp"
#include "platform/netplay/protocol/Value.hpp"

// The wire schema: every message between client and relay, with its fields in wire order and the
// limits each field is held to. `describe` is the single list of fields that both the encoder and
// the decoder walk, so the two can never disagree.
namespace platform::netplay {

/// Who may send a message.
enum class Direction { ToRelay, ToClient };

/// One player as the relay reports it.
struct PlayerRecord {
    std::int32_t actor = 0;
    std::string nickName;
    PropertyTable properties;
    static void describe(auto& m, auto& v) {
        v.integer("actor", m.actor, kActorRange);
        v.text("nickName", m.nickName, kNickNameText);
        v.properties("properties", m.properties, kPlayerPropertyLimits);
    }
};

/// First message of a connection: which game and version the player speaks.
struct Hello {
    static constexpr std::int32_t kType = 1;
    static constexpr std::string_view kName = "Hello";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string appId;
    std::string gameVersion;
    std::string nickName;
    static void describe(auto& m, auto& v) {
        v.text("appId", m.appId, kIdentifierText);
        v.text("gameVersion", m.gameVersion, kIdentifierText);
        v.text("nickName", m.nickName, kNickNameText);
    }
};

/// Changes the sender's nick name.
struct SetNickName {
    static constexpr std::int32_t kType = 2;
    static constexpr std::string_view kName = "SetNickName";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string nickName;
    static void describe(auto& m, auto& v) { v.text("nickName", m.nickName, kNickNameText); }
};

/// Asks to join any open, visible room of the same game and version that has a free seat. The
/// sender's properties travel with it, so the room sees them from the moment it enters.
struct JoinRandomRoom {
    static constexpr std::int32_t kType = 3;
    static constexpr std::string_view kName = "JoinRandomRoom";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    PropertyTable playerProperties;
    static void describe(auto& m, auto& v) {
        v.properties("playerProperties", m.playerProperties, kPlayerPropertyLimits);
    }
};

/// Asks for a new room; the sender joins it as master client, with its properties.
struct CreateRoom {
    static constexpr std::int32_t kType = 4;
    static constexpr std::string_view kName = "CreateRoom";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    std::string roomName;
    std::int32_t maxPlayers = 2;
    bool isVisible = true;
    bool isOpen = true;
    PropertyTable properties;
    PropertyTable playerProperties;
    static void describe(auto& m, auto& v) {
        v.text("roomName", m.roomName, kIdentifierText);
        v.integer("maxPlayers", m.maxPlayers, kSeatRange);
        v.flag("isVisible", m.isVisible);
        v.flag("isOpen", m.isOpen);
        v.properties("properties", m.properties, kRoomPropertyLimits);
        v.properties("playerProperties", m.playerProperties, kPlayerPropertyLimits);
    }
};

/// Leaves the current room; the connection stays up.
struct LeaveRoom {
    static constexpr std::int32_t kType = 5;
    static constexpr std::string_view kName = "LeaveRoom";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    static void describe(auto&, auto&) {}
};

/// Merges properties into the sender's custom properties. In a room `actor` must be the sender's
/// seat; outside one the relay keeps them for the connection and seats the player with them, so
/// an avatar crosses the wire once per change rather than with every join.
struct SetPlayerProperties {
    static constexpr std::int32_t kType = 6;
    static constexpr std::string_view kName = "SetPlayerProperties";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    std::int32_t actor = 0;
    PropertyTable properties;
    static void describe(auto& m, auto& v) {
        v.integer("actor", m.actor, kActorRange);
        v.properties("properties", m.properties, kPlayerPropertyLimits);
    }
};

/// A named call on a network view, for all players or the others, optionally kept for late
/// joiners.
struct RemoteCall {
    static constexpr std::int32_t kType = 7;
    static constexpr std::string_view kName = "RemoteCall";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t viewId = 0;
    std::string method;
    /// 0: all players, 1: the others; either way the relay sends to the others, since the
    /// sender's client delivers a call to all locally.
    std::int32_t target = 0;
    bool buffered = false;
    std::vector<Value> arguments;
    static void describe(auto& m, auto& v) {
        v.integer("viewId", m.viewId, kViewIdRange);
        v.text("method", m.method, kMethodText);
        v.integer("target", m.target, kRpcTargetRange);
        v.flag("buffered", m.buffered);
        v.values("arguments", m.arguments, kArgumentLimits);
    }
};

/// One serialisation of a view's observed component, sent unreliably.
struct StreamUpdate {
    static constexpr std::int32_t kType = 8;
    static constexpr std::string_view kName = "StreamUpdate";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t viewId = 0;
    std::int32_t sequence = 0;
    std::vector<Value> values;
    static void describe(auto& m, auto& v) {
        v.integer("viewId", m.viewId, kViewIdRange);
        v.integer("sequence", m.sequence, kSequenceRange);
        v.values("values", m.values, kStreamValueLimits);
    }
};

/// Creates a prefab owned by the sender on every device of the room.
struct Instantiate {
    static constexpr std::int32_t kType = 9;
    static constexpr std::string_view kName = "Instantiate";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string prefab;
    std::vector<std::int32_t> viewIds;
    Vec3 position;
    Quat rotation;
    std::vector<Value> data;
    static void describe(auto& m, auto& v) {
        v.text("prefab", m.prefab, kMethodText);
        v.integers("viewIds", m.viewIds, kMaxViewIdsPerInstance, kViewIdRange);
        v.vector("position", m.position);
        v.quaternion("rotation", m.rotation);
        v.values("data", m.data, kArgumentLimits);
    }
};

/// Asks to join the named room, as a client does after a relay handed it over to the relay
/// that hosts that room.
struct JoinRoom {
    static constexpr std::int32_t kType = 11;
    static constexpr std::string_view kName = "JoinRoom";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    std::string roomName;
    PropertyTable playerProperties;
    static void describe(auto& m, auto& v) {
        v.text("roomName", m.roomName, kIdentifierText);
        v.properties("playerProperties", m.playerProperties, kPlayerPropertyLimits);
    }
};

/// Asks the relay for its figures (rooms, peers, traffic), answered by StatsReport.
struct QueryStats {
    static constexpr std::int32_t kType = 12;
    static constexpr std::string_view kName = "QueryStats";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    static void describe(auto&, auto&) {}
};

/// The relay accepted the Hello: the client is connected to the master server.
struct Welcome {
    static constexpr std::int32_t kType = 101;
    static constexpr std::string_view kName = "Welcome";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    static void describe(auto&, auto&) {}
};

/// No room was open for a random join.
struct JoinRandomFailed {
    static constexpr std::int32_t kType = 102;
    static constexpr std::string_view kName = "JoinRandomFailed";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string reason;
    static void describe(auto& m, auto& v) { v.text("reason", m.reason, kReasonText); }
};

/// The relay refused to create the room (name taken, too many rooms, already in a room).
struct CreateRoomFailed {
    static constexpr std::int32_t kType = 103;
    static constexpr std::string_view kName = "CreateRoomFailed";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string reason;
    static void describe(auto& m, auto& v) { v.text("reason", m.reason, kReasonText); }
};

/// The client is now in a room: its state, every player in join order, and the local actor.
struct RoomJoined {
    static constexpr std::int32_t kType = 104;
    static constexpr std::string_view kName = "RoomJoined";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxRoomJoinedMessageBytes;
    std::string roomName;
    bool created = false;
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    std::int32_t maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    PropertyTable properties;
    std::vector<PlayerRecord> players;
    static void describe(auto& m, auto& v) {
        v.text("roomName", m.roomName, kIdentifierText);
        v.flag("created", m.created);
        v.integer("localActor", m.localActor, kActorRange);
        v.integer("masterActor", m.masterActor, kActorRange);
        v.integer("maxPlayers", m.maxPlayers, kSeatRange);
        v.flag("isVisible", m.isVisible);
        v.flag("isOpen", m.isOpen);
        v.properties("properties", m.properties, kRoomPropertyLimits);
        v.records("players", m.players, static_cast<std::size_t>(kSeatRange.max));
    }
};

/// Another player joined the room.
struct PlayerEntered {
    static constexpr std::int32_t kType = 105;
    static constexpr std::string_view kName = "PlayerEntered";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    PlayerRecord player;
    static void describe(auto& m, auto& v) { v.record("player", m.player); }
};

/// Another player left; `masterActor` is the master client from now on.
struct PlayerLeft {
    static constexpr std::int32_t kType = 106;
    static constexpr std::string_view kName = "PlayerLeft";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t actor = 0;
    std::int32_t masterActor = 0;
    static void describe(auto& m, auto& v) {
        v.integer("actor", m.actor, kActorRange);
        v.integer("masterActor", m.masterActor, kActorRange);
    }
};

/// The client has left its room and is back on the master server.
struct RoomLeft {
    static constexpr std::int32_t kType = 107;
    static constexpr std::string_view kName = "RoomLeft";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    static void describe(auto&, auto&) {}
};

/// Properties a player changed (only the changed keys).
struct PlayerPropertiesChanged {
    static constexpr std::int32_t kType = 108;
    static constexpr std::string_view kName = "PlayerPropertiesChanged";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxPlayerPropertiesMessageBytes;
    std::int32_t actor = 0;
    PropertyTable properties;
    static void describe(auto& m, auto& v) {
        v.integer("actor", m.actor, kActorRange);
        v.properties("properties", m.properties, kPlayerPropertyLimits);
    }
};

/// A player changed its nick name.
struct NickNameChanged {
    static constexpr std::int32_t kType = 109;
    static constexpr std::string_view kName = "NickNameChanged";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t actor = 0;
    std::string nickName;
    static void describe(auto& m, auto& v) {
        v.integer("actor", m.actor, kActorRange);
        v.text("nickName", m.nickName, kNickNameText);
    }
};

/// A remote call relayed from `sender`.
struct RemoteCallEvent {
    static constexpr std::int32_t kType = 110;
    static constexpr std::string_view kName = "RemoteCallEvent";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string method;
    std::vector<Value> arguments;
    static void describe(auto& m, auto& v) {
        v.integer("sender", m.sender, kActorRange);
        v.integer("viewId", m.viewId, kViewIdRange);
        v.text("method", m.method, kMethodText);
        v.values("arguments", m.arguments, kArgumentLimits);
    }
};

/// A stream update relayed from the view's owner.
struct StreamEvent {
    static constexpr std::int32_t kType = 111;
    static constexpr std::string_view kName = "StreamEvent";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::int32_t sequence = 0;
    std::vector<Value> values;
    static void describe(auto& m, auto& v) {
        v.integer("sender", m.sender, kActorRange);
        v.integer("viewId", m.viewId, kViewIdRange);
        v.integer("sequence", m.sequence, kSequenceRange);
        v.values("values", m.values, kStreamValueLimits);
    }
};

/// A prefab instance created by `sender`, who owns its views.
struct InstantiateEvent {
    static constexpr std::int32_t kType = 112;
    static constexpr std::string_view kName = "InstantiateEvent";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t sender = 0;
    std::string prefab;
    std::vector<std::int32_t> viewIds;
    Vec3 position;
    Quat rotation;
    std::vector<Value> data;
    static void describe(auto& m, auto& v) {
        v.integer("sender", m.sender, kActorRange);
        v.text("prefab", m.prefab, kMethodText);
        v.integers("viewIds", m.viewIds, kMaxViewIdsPerInstance, kViewIdRange);
        v.vector("position", m.position);
        v.quaternion("rotation", m.rotation);
        v.values("data", m.data, kArgumentLimits);
    }
};

/// Takes down an instance the sender owns, named by its first view id, on every device; the
/// relay forgets its views and stops replaying it to late joiners.
struct Destroy {
    static constexpr std::int32_t kType = 10;
    static constexpr std::string_view kName = "Destroy";
    static constexpr Direction kDirection = Direction::ToRelay;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t viewId = 0;
    static void describe(auto& m, auto& v) { v.integer("viewId", m.viewId, kViewIdRange); }
};

/// An instance taken down by its owner `sender`, named by its first view id.
struct DestroyEvent {
    static constexpr std::int32_t kType = 113;
    static constexpr std::string_view kName = "DestroyEvent";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    static void describe(auto& m, auto& v) {
        v.integer("sender", m.sender, kActorRange);
        v.integer("viewId", m.viewId, kViewIdRange);
    }
};

/// The request in flight is served by another relay: the client connects there, greets it and
/// sends the request again, as JoinRoom of `roomName` when one is named, else as it was.
struct Redirect {
    static constexpr std::int32_t kType = 114;
    static constexpr std::string_view kName = "Redirect";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string host;
    std::int32_t port = 0;
    std::string roomName;
    static void describe(auto& m, auto& v) {
        v.text("host", m.host, kIdentifierText);
        v.integer("port", m.port, kPortRange);
        v.text("roomName", m.roomName, kReasonText);
    }
};

/// The relay's figures, one line per relay of the answering process.
struct StatsReport {
    static constexpr std::int32_t kType = 115;
    static constexpr std::string_view kName = "StatsReport";
    static constexpr Direction kDirection = Direction::ToClient;
    static constexpr std::size_t kMaxBytes = kMaxMessageBytes;
    std::string text;
    static void describe(auto& m, auto& v) { v.text("text", m.text, kStatsText); }
};

/// Any message of the schema.
using Message =
    std::variant<Hello, SetNickName, JoinRandomRoom, CreateRoom, LeaveRoom, SetPlayerProperties,
                 RemoteCall, StreamUpdate, Instantiate, Destroy, JoinRoom, QueryStats, Welcome,
                 JoinRandomFailed, CreateRoomFailed, RoomJoined, PlayerEntered, PlayerLeft,
                 RoomLeft, PlayerPropertiesChanged, NickNameChanged, RemoteCallEvent, StreamEvent,
                 InstantiateEvent, DestroyEvent, Redirect, StatsReport>;

/// The owner of a view id: 0 for scene views, else the actor whose range holds it.
[[nodiscard]] constexpr std::int32_t viewOwnerActor(std::int32_t viewId) {
    return viewId / kViewIdsPerActor;
}

}  // namespace platform::netplay
