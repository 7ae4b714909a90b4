#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/netplay/protocol/Value.hpp"

namespace platform::netplay {

/// A player in the current room.
struct Player {
    /// The relay's number for the player, unique in the room, in join order.
    std::int32_t actor = 0;
    std::string nickName;
    PropertyTable customProperties;
    bool isLocal = false;
};

/// What a new room is made with.
struct RoomOptions {
    std::int32_t maxPlayers = 2;
    bool isVisible = true;
    bool isOpen = true;
    PropertyTable customProperties;
};

/// The room the client is in, as the relay last reported it.
struct Room {
    std::string name;
    std::int32_t maxPlayers = 0;
    bool isVisible = true;
    bool isOpen = true;
    PropertyTable customProperties;
    /// In join order; the local player is among them.
    std::vector<Player> players;
    std::int32_t masterActor = 0;

    /// The player with this actor number, or null.
    [[nodiscard]] const Player* player(std::int32_t actor) const;
};

}  // namespace platform::netplay
