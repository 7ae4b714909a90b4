#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/netplay/protocol/Messages.hpp"

namespace relay {

/// A player seated in a room; `connection` is the relay's id of its peer.
struct RoomPlayer {
    std::int32_t actor = 0;
    std::uint32_t connection = 0;
    std::string nickName;
    platform::netplay::PropertyTable properties;
};

/// An encoded event kept for players who join later, in arrival order; `viewId` is the view a
/// call targets or an instance's first view.
struct BufferedEvent {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    platform::netplay::Bytes packet;
};

/// A networked view created in the room, with the last position its stream carried.
struct RoomView {
    std::int32_t owner = 0;
    bool hasPosition = false;
    bool flagged = false;
    platform::netplay::Vec3 position;
    std::chrono::steady_clock::time_point positionTime;
};

/// How many buffered events, and how many bytes of them, a room or one sender holds.
struct BufferedTotals {
    std::size_t events = 0;
    std::size_t bytes = 0;
};

/// What a room is created with.
struct RoomOptions {
    std::string name;
    std::string appId;
    std::string gameVersion;
    std::int32_t maxPlayers = 2;
    bool isVisible = true;
    bool isOpen = true;
    platform::netplay::PropertyTable properties;
    /// The IP address of the peer that created it, for the per-address room cap.
    std::string creatorHost;
};

/// One room's state: players in join order, the master client, buffered events and views.
class RelayRoom {
public:
    /// An empty room; its first player becomes master client.
    explicit RelayRoom(RoomOptions options);

    /// What the room was created with, its seat count already capped by the relay.
    [[nodiscard]] const RoomOptions& options() const { return options_; }
    /// Every seat is taken.
    [[nodiscard]] bool isFull() const;
    /// Open, visible, not full and of the same game and version.
    [[nodiscard]] bool acceptsRandomJoin(const std::string& appId,
                                         const std::string& gameVersion) const;

    /// Seats a player under the next actor number; the first player becomes master client.
    /// Null when the room is full.
    RoomPlayer* addPlayer(std::uint32_t connection, std::string nickName);
    /// Unseats a player, drops its buffered events and views, and hands the master role to the
    /// next player in join order.
    void removePlayer(std::int32_t actor);

    /// The seated player with this actor number, or null.
    [[nodiscard]] RoomPlayer* player(std::int32_t actor);
    /// The seated players in join order.
    [[nodiscard]] const std::vector<RoomPlayer>& players() const { return players_; }
    /// No one is seated; the relay then closes the room.
    [[nodiscard]] bool empty() const { return players_.empty(); }
    /// The master client's actor number, 0 in an empty room.
    [[nodiscard]] std::int32_t masterActor() const { return masterActor_; }

    /// Keeps an encoded event for players who join later.
    void buffer(std::int32_t sender, std::int32_t viewId, platform::netplay::Bytes packet);
    /// Remembers which views one instance holds, its first view naming it.
    void keepInstance(const std::vector<std::int32_t>& viewIds);
    /// Forgets an instance named by its first view: its views and every buffered event on them.
    void removeInstance(std::int32_t firstViewId);
    /// The kept events in arrival order.
    [[nodiscard]] const std::vector<BufferedEvent>& buffered() const { return buffered_; }
    /// What the room keeps, or what one sender's events in it amount to.
    [[nodiscard]] BufferedTotals bufferedTotals() const;
    [[nodiscard]] BufferedTotals bufferedTotals(std::int32_t sender) const;

    /// Registers an instantiated view; false when the id is taken.
    [[nodiscard]] bool addView(std::int32_t viewId, std::int32_t owner);
    /// The view with this id; scene views (ids below an actor range) exist implicitly and are
    /// owned by the master client.
    [[nodiscard]] RoomView* view(std::int32_t viewId);

    /// Asks the cache for what relaying a stream of this room reads: its players and its views.
    void prefetchForStream() const;

private:
    /// Where the view with this id is, or would go.
    [[nodiscard]] std::vector<std::pair<std::int32_t, RoomView>>::iterator findView(
        std::int32_t viewId);

    // What relaying a stream reads comes first, in one cache line.
    std::vector<RoomPlayer> players_;
    /// By view id; a room holds a handful, so one block the cache can take at once serves best.
    std::vector<std::pair<std::int32_t, RoomView>> views_;
    std::int32_t masterActor_ = 0;
    std::int32_t nextActor_ = 1;
    RoomOptions options_;
    std::vector<BufferedEvent> buffered_;
    std::map<std::int32_t, std::vector<std::int32_t>> instanceViews_;
};

}  // namespace relay
