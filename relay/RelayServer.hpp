#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/netplay/protocol/Messages.hpp"
#include "relay/RelayRoom.hpp"
#include "relay/RelaySettings.hpp"
#include "relay/TokenBucket.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace relay {

/// Running totals the relay reports in its periodic log line.
struct RelayCounters {
    std::size_t rooms = 0;
    std::size_t peers = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t bytesOut = 0;
    /// Messages that were well-formed but could not be used (no room, unknown view).
    std::uint64_t drops = 0;
    std::uint64_t kicks = 0;
    std::uint64_t speedFlags = 0;
};

/// The duel relay: hosts rooms on one ENet host and relays properties, remote calls, streams
/// and instantiations between their players. Every client message is checked against the schema
/// and against the sender's seat; a peer that breaks a rule is disconnected.
class RelayServer {
public:
    /// A relay that listens once `start` succeeds.
    explicit RelayServer(RelaySettings settings);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    /// Binds the port (0 picks a free one); false, with a log line, when it cannot.
    [[nodiscard]] bool start();
    /// The bound port, once started.
    [[nodiscard]] std::uint16_t port() const;
    /// Handles every pending event, waiting up to `timeoutMs` for the first one.
    void service(std::uint32_t timeoutMs);
    /// Services until `stopRequested` turns true, logging the counters at the set interval, then
    /// disconnects every peer.
    void run(const std::atomic<bool>& stopRequested);
    /// The totals so far.
    [[nodiscard]] const RelayCounters& counters() const { return counters_; }
    /// Writes the one-line summary of the counters to the log.
    void logCounters() const;

private:
    struct Peer {
        ENetPeer* enet = nullptr;
        std::uint32_t connection = 0;
        std::string address;
        bool greeted = false;
        bool kicked = false;
        std::string appId;
        std::string gameVersion;
        std::string nickName;
        std::string room;
        std::int32_t actor = 0;
        /// What the player published, kept across rooms so that a join carries none of it.
        platform::netplay::PropertyTable properties;
        TokenBucket messages;
        TokenBucket bytes;
    };
    struct HostDeleter {
        void operator()(ENetHost* host) const;
    };

    void dispatch(ENetEvent& event);
    void onConnect(ENetPeer* enet);
    void onDisconnect(ENetPeer* enet);
    void onReceive(Peer& peer, std::span<const std::uint8_t> packet);

    void handle(Peer& peer, const platform::netplay::Hello& m);
    void handle(Peer& peer, const platform::netplay::SetNickName& m);
    void handle(Peer& peer, const platform::netplay::JoinRandomRoom& m);
    void handle(Peer& peer, const platform::netplay::CreateRoom& m);
    void handle(Peer& peer, const platform::netplay::LeaveRoom& m);
    void handle(Peer& peer, const platform::netplay::SetPlayerProperties& m);
    void handle(Peer& peer, const platform::netplay::RemoteCall& m);
    void handle(Peer& peer, const platform::netplay::StreamUpdate& m);
    void handle(Peer& peer, const platform::netplay::Instantiate& m);
    void handle(Peer& peer, const platform::netplay::Destroy& m);
    void handle(Peer& peer, const auto& relayMessage);

    /// Seats the peer with the properties it has published.
    void join(Peer& peer, RelayRoom& room, bool created);
    /// Merges `changes` into the peer's kept properties; false, after kicking it, when the
    /// result breaks the limits.
    [[nodiscard]] bool mergeProperties(Peer& peer, const platform::netplay::PropertyTable& changes);
    void leave(Peer& peer);
    void kick(Peer& peer, const std::string& reason);
    void checkJump(const Peer& peer, RoomView& view, std::int32_t viewId,
                   const platform::netplay::StreamUpdate& m);

    [[nodiscard]] RelayRoom* roomOf(const Peer& peer);
    [[nodiscard]] std::string describe(const Peer& peer) const;
    void send(const Peer& peer, const platform::netplay::Message& message);
    void sendBytes(const std::vector<ENetPeer*>& targets, const platform::netplay::Bytes& bytes,
                   std::uint8_t channel);
    /// Every seated player's peer except `exceptActor`'s.
    [[nodiscard]] std::vector<ENetPeer*> peersOf(const RelayRoom& room, std::int32_t exceptActor);

    RelaySettings settings_;
    std::unique_ptr<ENetHost, HostDeleter> host_;
    bool enetInitialised_ = false;
    std::unordered_map<std::uint32_t, Peer> peers_;
    std::map<std::string, RelayRoom> rooms_;
    std::uint32_t nextConnection_ = 1;
    std::mt19937 random_{std::random_device{}()};
    RelayCounters counters_;
    std::chrono::steady_clock::time_point lastPass_;
    int eventsLastPass_ = 0;
};

}  // namespace relay
