#include "relay/LocalDirectory.hpp"

#include <algorithm>

namespace relay {

namespace {

// A room handed to a relay counts for it this long on top of its beat: the player's trip there
// takes a round trip or two, and a burst of hand-offs before the relay beats again would otherwise
// all go to the one that looked least loaded. Rooms already created count twice meanwhile, the
// same on every relay under an even load.
constexpr auto kHandOverTime = std::chrono::seconds(1);

}  // namespace

LocalDirectory::LocalDirectory(Clock::duration relayTimeout) : relayTimeout_(relayTimeout) {}

void LocalDirectory::heartbeat(const std::string& relay, std::size_t rooms, bool takesRooms) {
    const std::lock_guard lock(mutex_);
    RelayBeat& beat = relays_[relay];
    beat.rooms = rooms;
    beat.takesRooms = takesRooms;
    beat.last = Clock::now();
}

void LocalDirectory::retire(const std::string& relay) {
    const std::lock_guard lock(mutex_);
    relays_.erase(relay);
    for (auto& [game, rooms] : waiting_) {
        std::erase_if(rooms, [&relay](const ListedRoom& room) { return room.relay == relay; });
    }
}

std::optional<std::string> LocalDirectory::leastLoaded(const std::string& except) {
    const std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    RelayBeat* best = nullptr;
    const std::string* name = nullptr;
    std::size_t fewest = 0;
    for (auto& [relay, beat] : relays_) {
        while (!beat.handed.empty() && now - beat.handed.front() > kHandOverTime) {
            beat.handed.pop_front();
        }
        const std::size_t load = beat.rooms + beat.handed.size();
        if (relay != except && beat.takesRooms && alive(relay, now) &&
            (best == nullptr || load < fewest)) {
            best = &beat;
            name = &relay;
            fewest = load;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    best->handed.push_back(now);
    return *name;
}

void LocalDirectory::offer(const std::string& game, const ListedRoom& room) {
    const std::lock_guard lock(mutex_);
    auto& rooms = waiting_[game];
    const auto listed = std::find_if(rooms.begin(), rooms.end(), [&room](const ListedRoom& r) {
        return r.name == room.name && r.relay == room.relay;
    });
    if (listed == rooms.end()) {
        rooms.push_back(room);
    }
}

void LocalDirectory::withdraw(const std::string& game, const ListedRoom& room) {
    const std::lock_guard lock(mutex_);
    const auto it = waiting_.find(game);
    if (it == waiting_.end()) {
        return;
    }
    std::erase_if(it->second, [&room](const ListedRoom& r) {
        return r.name == room.name && r.relay == room.relay;
    });
}

std::optional<ListedRoom> LocalDirectory::claim(const std::string& game) {
    const std::lock_guard lock(mutex_);
    const auto it = waiting_.find(game);
    if (it == waiting_.end()) {
        return std::nullopt;
    }
    auto& rooms = it->second;
    const auto now = Clock::now();
    std::erase_if(rooms, [this, now](const ListedRoom& room) { return !alive(room.relay, now); });
    if (rooms.empty()) {
        return std::nullopt;
    }
    std::uniform_int_distribution<std::size_t> pick(0, rooms.size() - 1);
    const std::size_t index = pick(random_);
    ListedRoom room = rooms[index];
    rooms.erase(rooms.begin() + static_cast<std::ptrdiff_t>(index));
    return room;
}

bool LocalDirectory::alive(const std::string& relay, Clock::time_point now) const {
    const auto it = relays_.find(relay);
    return it != relays_.end() && now - it->second.last <= relayTimeout_;
}

}  // namespace relay
