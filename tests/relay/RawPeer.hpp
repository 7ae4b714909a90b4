#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/netplay/protocol/Messages.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

/// A bare ENet client that speaks the wire schema without the client's own checks, so tests can
/// send the relay whatever a hostile peer might.
class RawPeer {
public:
    /// Connects from `localHost`, a loopback address such as "127.0.0.7", so that tests can play
    /// players on different machines.
    explicit RawPeer(std::uint16_t relayPort, const char* localHost = nullptr);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    void send(const platform::netplay::Message& message);
    void sendBytes(const platform::netplay::Bytes& bytes, std::uint8_t channel);
    /// Takes in whatever has arrived, without waiting; nothing once it stopped reading.
    void service();
    /// Plays a client that hangs: from now on it neither reads nor acknowledges anything.
    void stopReading() { reading_ = false; }

    [[nodiscard]] bool connected() const { return connected_; }
    /// The client's end of the connection, for what ENet negotiated on it.
    [[nodiscard]] const ENetPeer& enetPeer() const { return *peer_; }
    [[nodiscard]] bool disconnected() const { return disconnected_; }
    [[nodiscard]] const std::vector<platform::netplay::Message>& received() const {
        return received_;
    }
    /// The latest message of type T, or null.
    template <class T>
    [[nodiscard]] const T* last() const {
        for (auto it = received_.rbegin(); it != received_.rend(); ++it) {
            if (const auto* m = std::get_if<T>(&*it)) {
                return m;
            }
        }
        return nullptr;
    }

private:
    struct HostDeleter {
        void operator()(ENetHost* host) const;
    };
    std::unique_ptr<ENetHost, HostDeleter> host_;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnected_ = false;
    bool reading_ = true;
    std::vector<platform::netplay::Message> received_;
};
