#include "relay/LocalDirectory.hpp"

#include <utility>

namespace relay {

namespace {

// A room handed to a relay counts for it this long on top of its beat: the player's trip there
// takes a round trip or two, and a burst of hand-offs before the relay beats again would otherwise
// all go to the one that looked least loaded. Rooms already created count twice meanwhile, the
// same on every relay under an even load.
constexpr auto kHandOverTime = std::chrono::seconds(1);

/// A relay's address never holds a NUL, so the first one ends it whatever the room is named.
std::string keyOf(const ListedRoom& room) {
    std::string key = room.relay;
    key.push_back('\0');
    key += room.name;
    return key;
}

}  // namespace

void LocalDirectory::WaitingRooms::add(const ListedRoom& room) {
    if (positions.try_emplace(keyOf(room), rooms.size()).second) {
        rooms.push_back(room);
    }
}

void LocalDirectory::WaitingRooms::remove(const ListedRoom& room) {
    const auto it = positions.find(keyOf(room));
    if (it != positions.end()) {
        (void)takeAt(it->second);
    }
}

ListedRoom LocalDirectory::WaitingRooms::takeAt(std::size_t index) {
    ListedRoom taken = std::move(rooms[index]);
    positions.erase(keyOf(taken));
    if (index + 1 < rooms.size()) {
        rooms[index] = std::move(rooms.back());
        positions[keyOf(rooms[index])] = index;
    }
    rooms.pop_back();
    return taken;
}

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
    for (auto& [game, waiting] : waiting_) {
        for (std::size_t i = waiting.rooms.size(); i-- > 0;) {
            if (waiting.rooms[i].relay == relay) {
                (void)waiting.takeAt(i);
            }
        }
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
    waiting_[game].add(room);
}

void LocalDirectory::withdraw(const std::string& game, const ListedRoom& room) {
    const std::lock_guard lock(mutex_);
    const auto it = waiting_.find(game);
    if (it != waiting_.end()) {
        it->second.remove(room);
    }
}

std::optional<ListedRoom> LocalDirectory::claim(const std::string& game) {
    const std::lock_guard lock(mutex_);
    const auto it = waiting_.find(game);
    if (it == waiting_.end()) {
        return std::nullopt;
    }
    WaitingRooms& waiting = it->second;
    const auto now = Clock::now();
    // A room of a dead relay is dropped when it is drawn, so a claim costs no walk over the list.
    while (!waiting.rooms.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, waiting.rooms.size() - 1);
        ListedRoom room = waiting.takeAt(pick(random_));
        if (alive(room.relay, now)) {
            return room;
        }
    }
    return std::nullopt;
}

bool LocalDirectory::alive(const std::string& relay, Clock::time_point now) const {
    const auto it = relays_.find(relay);
    return it != relays_.end() && now - it->second.last <= relayTimeout_;
}

}  // namespace relay
