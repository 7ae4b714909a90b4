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

RoomPlayer* RelayRoom::addPlayer(std::uint32_t connection, std::string nickName) {
    if (isFull() || nextActor_ > kActorRange.max) {
        return nullptr;
    }
    players_.push_back({nextActor_++, connection, std::move(nickName), {}});
    if (masterActor_ == 0) {
        masterActor_ = players_.back().actor;
    }
    return &players_.back();
}

void RelayRoom::removePlayer(std::int32_t actor) {
    std::erase_if(players_, [actor](const RoomPlayer& p) { return p.actor == actor; });
    std::erase_if(buffered_, [actor](const BufferedEvent& e) { return e.sender == actor; });
    std::erase_if(views_, [actor](const auto& entry) { return entry.second.owner == actor; });
    if (masterActor_ == actor) {
        masterActor_ = players_.empty() ? 0 : players_.front().actor;
    }
}

RoomPlayer* RelayRoom::player(std::int32_t actor) {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [actor](const RoomPlayer& p) { return p.actor == actor; });
    return it == players_.end() ? nullptr : &*it;
}

void RelayRoom::buffer(std::int32_t sender, platform::netplay::Bytes packet) {
    buffered_.push_back({sender, std::move(packet)});
}

bool RelayRoom::addView(std::int32_t viewId, std::int32_t owner) {
    return views_.try_emplace(viewId, RoomView{owner, false, false, {}, {}}).second;
}

RoomView* RelayRoom::view(std::int32_t viewId) {
    if (viewOwnerActor(viewId) == 0) {
        // Scene views follow the master client, so they are created on first use.
        auto& sceneView = views_[viewId];
        sceneView.owner = masterActor_;
        return &sceneView;
    }
    const auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : &it->second;
}

}  // namespace relay
