/*
 * Ties an entity to its counterpart in the network client, found by view id. An id comes from bind
 * or bindSceneView; attach then makes this object the view's observer and hands over the
 * remote-call handlers kept in remoteCalls_. Since the id, the handlers and the view can turn up
 * in different orders, attach is called from awake, bindSceneView and onRemoteCall, and does
 * nothing while there is no view.
 */
#include "game/online/NetView.hpp"

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Ref.hpp"
#include "game/online/NetworkSession.hpp"

namespace game {

namespace net = platform::netplay;

// Just records the identity; awake does the attaching, so this has to come first.
void NetView::bind(std::int32_t viewId, std::int32_t ownerActor) {
    viewId_ = viewId;
    ownerActor_ = ownerActor;
    sceneView_ = false;
}

void NetView::bindSceneView(std::int32_t viewId) {
    viewId_ = viewId;
    ownerActor_ = 0;
    sceneView_ = true;
    if (auto* session = NetworkSession::of(engine())) {
        if (session->client().addSceneView(viewId) != nullptr) {
            // Attaches at once, since awake may already have run while the id was still 0.
            attach();
        }
    }
}

std::int32_t NetView::ownerActor() const {
    const net::NetworkView* v = view();
    // The live view's owner takes precedence; the stored one serves while no view exists.
    return v ? v->ownerActor() : ownerActor_;
}

bool NetView::isMine() const {
    const net::NetworkView* v = view();
    return v != nullptr && v->isMine();
}

bool NetView::isNetworked() const {
    return view() != nullptr && NetworkSession::inRoom(engine());
}

bool NetView::isRemote(const engine::Entity& entity) {
    const NetView* view = entity.getComponent<NetView>();
    // Not simply the opposite of isMine: outside a room both are false for a car without a view.
    return view != nullptr && view->isNetworked() && !view->isMine();
}

void NetView::onRemoteCall(std::string method, net::RpcHandler handler) {
    // Stored first, so a handler registered before the view exists is delivered by a later attach.
    remoteCalls_.emplace_back(std::move(method), std::move(handler));
    attach();
}

bool NetView::rpc(std::string_view method, net::RpcTarget target,
                  std::vector<net::Value> arguments) {
    auto* session = NetworkSession::of(engine());
    if (session == nullptr || view() == nullptr) {
        return false;
    }
    return session->client().rpc(viewId_, method, target, std::move(arguments));
}

void NetView::serialize(net::Stream& stream, bool writing) {
    // Values carry no names here, so both devices need the same components in the same order. The
    // pointers are not owned and must be non-null.
    for (net::StreamObserver* component : observed) {
        component->serialize(stream, writing);
    }
}

void NetView::awake() {
    attach();
}

void NetView::onDestroy() {
    auto* session = NetworkSession::of(engine());
    net::NetworkView* v = view();
    if (session == nullptr || v == nullptr) {
        return;
    }
    if (v->observer() == this) {
        v->observe(nullptr);
    }
    // A replica of someone else's object matches neither branch, so its removal here sends
    // nothing.
    if (sceneView_) {
        session->client().removeView(viewId_);
    } else if (v->isMine()) {
        // The owner's object is gone, so it goes from the other devices too.
        (void)session->client().destroy(viewId_);
    }
}

net::NetworkView* NetView::view() const {
    auto* session = NetworkSession::of(engine());
    // Id 0 means unbound. The view is looked up on each use instead of cached, so one the client
    // has dropped is not used.
    if (session == nullptr || viewId_ == 0) {
        return nullptr;
    }
    return session->client().view(viewId_);
}

void NetView::attach() {
    net::NetworkView* v = view();
    if (v == nullptr) {
        return;
    }
    v->observe(this);
    // A call can arrive after the entity went; the handle tells.
    const engine::Ref<NetView> self(this);
    for (const auto& [method, handler] : remoteCalls_) {
        v->onRemoteCall(method, [self, handler](const auto& arguments, const auto& info) {
            if (self.alive()) {
                handler(arguments, info);
            }
        });
    }
}

}  // namespace game
