#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/netplay/Stream.hpp"
#include "platform/netplay/protocol/Value.hpp"

namespace platform::netplay {

/// The component a view serialises at the send rate: written on the owner, read elsewhere.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    /// Writes the component's state into `stream` when `writing`, else reads it back in order.
    virtual void serialize(Stream& stream, bool writing) = 0;
};

/// Who sent a remote call.
struct RpcInfo {
    std::int32_t senderActor = 0;
};

/// Handles one named remote call on a view.
using RpcHandler = std::function<void(const std::vector<Value>& arguments, const RpcInfo& info)>;

/// A networked object's identity in the room: its id, its owner, its observed component and the
/// remote calls it answers. The client owns these records; an engine component holds the id and
/// looks the view up, so nothing dangles when the client drops a view.
class NetworkView {
public:
    /// A view record; the client sets who owns it and whether that is this device.
    NetworkView(std::int32_t viewId, std::int32_t ownerActor);

    /// The view's id, the same on every device of the room.
    [[nodiscard]] std::int32_t viewId() const { return viewId_; }
    /// The owning actor; scene views belong to the master client.
    [[nodiscard]] std::int32_t ownerActor() const { return ownerActor_; }
    /// True when this device owns the view and so sends its stream.
    [[nodiscard]] bool isMine() const { return isMine_; }

    /// The component to serialise; it must outlive the view or be cleared with nullptr.
    void observe(StreamObserver* observer) { observer_ = observer; }
    /// The observed component, or null.
    [[nodiscard]] StreamObserver* observer() const { return observer_; }

    /// Registers the handler of the remote call `method`.
    void onRemoteCall(std::string method, RpcHandler handler);
    /// The handler of `method`, or null.
    [[nodiscard]] const RpcHandler* remoteCall(const std::string& method) const;

private:
    friend class NetClient;

    std::int32_t viewId_;
    std::int32_t ownerActor_;
    bool isMine_ = false;
    StreamObserver* observer_ = nullptr;
    std::map<std::string, RpcHandler, std::less<>> remoteCalls_;
    std::int32_t nextSequence_ = 0;
    std::int32_t lastReceivedSequence_ = -1;
};

}  // namespace platform::netplay
