/*
 * Stores a view's remote-call handlers by method name and looks them up for delivery.
 */
#include "platform/netplay/NetworkView.hpp"

#include <utility>

namespace platform::netplay {

NetworkView::NetworkView(std::int32_t viewId, std::int32_t ownerActor)
    : viewId_(viewId), ownerActor_(ownerActor) {}

void NetworkView::onRemoteCall(std::string method, RpcHandler handler) {
    // Registering a name again replaces its earlier handler.
    remoteCalls_.insert_or_assign(std::move(method), std::move(handler));
}

const RpcHandler* NetworkView::remoteCall(const std::string& method) const {
    const auto it = remoteCalls_.find(method);
    // Points into the map, so it must not outlive this view.
    return it == remoteCalls_.end() ? nullptr : &it->second;
}

}  // namespace platform::netplay
