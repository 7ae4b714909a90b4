/*
 * Keeps the state of one room and decides what outlives a player or an object in it. Actor numbers
 * tie the parts together: players, buffered events, views and instances each lead back to one, so
 * removing a player can clear all four. Views sit in a vector sorted by id that findView searches,
 * and everything that adds or looks up a view goes through it. Nothing here sends or locks; the
 * caller does the relaying and passes in ids it has checked.
 */
#include "relay/RelayRoom.hpp"

#include <algorithm>
#include <utility>

namespace relay {

using platform::netplay::kActorRange;
using platform::netplay::viewOwnerActor;

RelayRoom::RelayRoom(RoomOptions options) : options_(std::move(options)) {}

bool RelayRoom::isFull() const {
    return players_.size() >= static_cast<std::size_t>(options_.maxPlayers);
}

bool RelayRoom::acceptsRandomJoin(const std::string& appId, const std::string& gameVersion) const {
    return options_.isOpen && options_.isVisible && !isFull() && options_.appId == appId &&
           options_.gameVersion == gameVersion;
}

// The pointer goes into players_, so the next join or leave can make it dangle; use it at once and
// look the player up again later.
RoomPlayer* RelayRoom::addPlayer(std::uint32_t connection, std::string nickName) {
    if (isFull() || nextActor_ > kActorRange.max) {
        return nullptr;
    }
    // nextActor_ only grows, so a number is not given out again after its player leaves, and old
    // events or view ids cannot pass for a newcomer's.
    players_.push_back({nextActor_++, connection, std::move(nickName), {}});
    if (masterActor_ == 0) {
        masterActor_ = players_.back().actor;
    }
    return &players_.back();
}

void RelayRoom::removePlayer(std::int32_t actor) {
    std::erase_if(players_, [actor](const RoomPlayer& p) { return p.actor == actor; });
    std::erase_if(buffered_, [actor](const BufferedEvent& e) { return e.sender == actor; });
    // Scene views last looked up under a leaving master go too; view() makes them afresh for the
    // next one.
    std::erase_if(views_, [actor](const auto& entry) { return entry.second.owner == actor; });
    std::erase_if(instanceViews_,
                  [actor](const auto& entry) { return viewOwnerActor(entry.first) == actor; });
    if (masterActor_ == actor) {
        masterActor_ = players_.empty() ? 0 : players_.front().actor;
    }
}

RoomPlayer* RelayRoom::player(std::int32_t actor) {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [actor](const RoomPlayer& p) { return p.actor == actor; });
    return it == players_.end() ? nullptr : &*it;
}

void RelayRoom::buffer(std::int32_t sender, std::int32_t viewId, platform::netplay::Bytes packet) {
    buffered_.push_back({sender, viewId, std::move(packet)});
}

// The list must not be empty, since its first id becomes the key.
void RelayRoom::keepInstance(const std::vector<std::int32_t>& viewIds) {
    instanceViews_.insert_or_assign(viewIds.front(), viewIds);
}

void RelayRoom::removeInstance(std::int32_t firstViewId) {
    const auto it = instanceViews_.find(firstViewId);
    // The ids are copied because the entry is erased before the loop runs. An id that names no
    // kept instance is removed alone.
    const std::vector<std::int32_t> ids =
        it == instanceViews_.end() ? std::vector<std::int32_t>{firstViewId} : it->second;
    if (it != instanceViews_.end()) {
        instanceViews_.erase(it);
    }
    for (const std::int32_t id : ids) {
        if (const auto view = findView(id); view != views_.end() && view->first == id) {
            views_.erase(view);
        }
        std::erase_if(buffered_, [id](const BufferedEvent& e) { return e.viewId == id; });
    }
}

BufferedTotals RelayRoom::bufferedTotals() const {
    BufferedTotals totals;
    for (const auto& event : buffered_) {
        ++totals.events;
        totals.bytes += event.packet.size();
    }
    return totals;
}

BufferedTotals RelayRoom::bufferedTotals(std::int32_t sender) const {
    BufferedTotals totals;
    for (const auto& event : buffered_) {
        if (event.sender == sender) {
            ++totals.events;
            totals.bytes += event.packet.size();
        }
    }
    return totals;
}

bool RelayRoom::addView(std::int32_t viewId, std::int32_t owner) {
    const auto it = findView(viewId);
    if (it != views_.end() && it->first == viewId) {
        return false;
    }
    // findView gave the place that keeps the ids sorted: 7 goes between 5 and 9. Inserting moves
    // other entries, so pointers from view() do not survive it.
    views_.insert(it, {viewId, RoomView{owner, false, false, {}, {}}});
    return true;
}

RoomView* RelayRoom::view(std::int32_t viewId) {
    auto it = findView(viewId);
    const bool found = it != views_.end() && it->first == viewId;
    if (viewOwnerActor(viewId) == 0) {
        // Scene views follow the master client, so they are created on first use.
        if (!found) {
            it = views_.insert(it, {viewId, RoomView{}});
        }
        // Set on each lookup, so a change of master needs no walk over the views.
        it->second.owner = masterActor_;
        return &it->second;
    }
    return found ? &it->second : nullptr;
}

std::vector<std::pair<std::int32_t, RoomView>>::iterator RelayRoom::findView(std::int32_t viewId) {
    return std::lower_bound(views_.begin(), views_.end(), viewId,
                            [](const auto& entry, std::int32_t id) { return entry.first < id; });
}

void RelayRoom::prefetchForStream() const {
    __builtin_prefetch(players_.data());
    __builtin_prefetch(views_.data());
}

}  // namespace relay
