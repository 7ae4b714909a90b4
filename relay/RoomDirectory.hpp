#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace relay {

/// A room that waits for a player, and the relay that hosts it ("host:port", as clients reach it).
struct ListedRoom {
    std::string name;
    std::string relay;
};

/// Where relays list the rooms that wait for a player and the relays that take new rooms, so a
/// player who reaches any relay can be paired with a waiting player on any other. Rooms are
/// grouped by game: the application id and version that must match for two players to meet.
/// Every call is safe from several threads.
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    /// Says the relay is alive, with its room count and whether it takes new rooms; a relay that
    /// stops beating for a few seconds is taken for dead and nothing of it is offered again.
    virtual void heartbeat(const std::string& relay, std::size_t rooms, bool takesRooms) = 0;
    /// Takes the relay out at once: it is draining or stopping.
    virtual void retire(const std::string& relay) = 0;
    /// The live relay taking new rooms with the fewest rooms that is not `except`, if any.
    [[nodiscard]] virtual std::optional<std::string> leastLoaded(const std::string& except) = 0;

    /// Lists a room as waiting for a player.
    virtual void offer(const std::string& game, const ListedRoom& room) = 0;
    /// Takes a room off the list (it filled up or closed); nothing when it is not listed.
    virtual void withdraw(const std::string& game, const ListedRoom& room) = 0;
    /// Takes one waiting room of the game on a live relay off the list, picked at random, so two
    /// players asking at once never get the same seat.
    [[nodiscard]] virtual std::optional<ListedRoom> claim(const std::string& game) = 0;
};

}  // namespace relay
