#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "platform/netplay/NetClient.hpp"

namespace game {

class NetworkSession;

/// An entity's network view: the id it has in the room, who owns it, the components its stream
/// carries and the remote calls it answers. A car model carries one unbound (id 0) until the
/// network session creates the car in a room; a scene object binds a scene view itself.
class NetView : public engine::Behaviour, public platform::netplay::StreamObserver {
public:
    /// The components serialised, in order, when the stream is written or read.
    std::vector<platform::netplay::StreamObserver*> observed;

    /// Gives the view its room identity; the network session does this before the entity awakes.
    void bind(std::int32_t viewId, std::int32_t ownerActor);
    /// Binds a scene view (ids 1..999), owned by whoever is master client, in the current room
    /// and in any room joined later while the entity lives.
    void bindSceneView(std::int32_t viewId);

    [[nodiscard]] std::int32_t viewId() const { return viewId_; }
    [[nodiscard]] std::int32_t ownerActor() const;
    /// True when the view is bound and owned by this device.
    [[nodiscard]] bool isMine() const;
    /// The view exists in the current room.
    [[nodiscard]] bool isNetworked() const;
    /// True for a duel opponent's car: in a room, with a view owned elsewhere. Every other entity,
    /// one without a view included, counts as the local player's.
    [[nodiscard]] static bool isRemote(const engine::Entity& entity);

    /// Registers the handler of remote call `method`; it is dropped with the entity.
    void onRemoteCall(std::string method, platform::netplay::RpcHandler handler);
    /// Sends remote call `method` through this view; false outside a room.
    bool rpc(std::string_view method, platform::netplay::RpcTarget target,
             std::vector<platform::netplay::Value> arguments = {});

    void serialize(platform::netplay::Stream& stream, bool writing) override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    [[nodiscard]] platform::netplay::NetworkView* view() const;
    void attach();

    std::int32_t viewId_ = 0;
    std::int32_t ownerActor_ = 0;
    bool sceneView_ = false;
    std::vector<std::pair<std::string, platform::netplay::RpcHandler>> remoteCalls_;
};

}  // namespace game
