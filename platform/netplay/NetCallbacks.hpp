#pragma once

#include <string>

#include "platform/netplay/Room.hpp"

namespace platform::netplay {

/// Connection and room events, delivered from inside NetClient::service() on the main thread.
/// Every hook does nothing unless overridden.
class NetCallbacks {
public:
    virtual ~NetCallbacks() = default;
    /// The relay accepted the connection; rooms can be joined or created now.
    virtual void onConnectedToMaster() {}
    /// The connection ended or could not be made.
    virtual void onDisconnected(const std::string& /*reason*/) {}
    /// No open room had a free seat.
    virtual void onJoinRandomFailed(const std::string& /*reason*/) {}
    virtual void onCreateRoomFailed(const std::string& /*reason*/) {}
    /// This client created the room it is now in; onJoinedRoom follows.
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEnteredRoom(const Player& /*player*/) {}
    virtual void onPlayerLeftRoom(const Player& /*player*/) {}
    virtual void onMasterClientSwitched(const Player& /*newMaster*/) {}
    /// Another player changed custom properties; `changed` holds only the new values.
    virtual void onPlayerPropertiesUpdate(const Player& /*player*/,
                                          const PropertyTable& /*changed*/) {}
};

}  // namespace platform::netplay
