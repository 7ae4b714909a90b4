/*
 * Looks up a room's players by actor number with a linear scan.
 */
#include "platform/netplay/Room.hpp"

#include <algorithm>

namespace platform::netplay {

const Player* Room::player(std::int32_t actor) const {
    const auto it = std::find_if(players.begin(), players.end(),
                                 [actor](const Player& p) { return p.actor == actor; });
    // Points into `players`; adding or removing entries can invalidate it.
    return it == players.end() ? nullptr : &*it;
}

}  // namespace platform::netplay
