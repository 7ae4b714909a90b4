#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/netplay/protocol/Messages.hpp"
#include "relay/DatagramBatch.hpp"
#include "relay/HalfOpenGuard.hpp"
#include "relay/RelayRoom.hpp"
#include "relay/RelaySettings.hpp"
#include "relay/RoomDirectory.hpp"
#include "relay/StreamPacket.hpp"
#include "relay/TokenBucket.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetPacket ENetPacket;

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
    /// Requests handed over to another relay.
    std::uint64_t redirects = 0;
    /// Connections dropped before they finished ENet's handshake.
    std::uint64_t halfOpenDropped = 0;
};

/// The duel relay: hosts rooms on one ENet host and relays properties, remote calls, streams
/// and instantiations between their players. Every client message is checked against the schema
/// and against the sender's seat; a peer that breaks a rule is disconnected.
///
/// Relays that share a room directory pair players across each other: a random join claims a
/// waiting room of any relay and hands the player over to the relay that hosts it, and a relay
/// that takes no rooms (a front, or one that is draining) hands a new room to the least loaded
/// relay that does.
class RelayServer {
public:
    /// A relay that listens once `start` succeeds, listing its rooms in `directory` (which must
    /// outlive it), or in a directory of its own when none is given.
    explicit RelayServer(RelaySettings settings, RoomDirectory* directory = nullptr);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    /// Binds the port (0 picks a free one); false, with a log line, when it cannot.
    [[nodiscard]] bool start();
    /// The bound port, once started.
    [[nodiscard]] std::uint16_t port() const;
    /// Handles every pending event, waiting up to `timeoutMs` for the first one.
    void service(std::uint32_t timeoutMs);
    /// Services until `stopRequested` turns true, logging the counters at the set interval; then
    /// drains: takes no new rooms, serves the rooms in play until they close or the drain time
    /// runs out, and disconnects every peer.
    void run(const std::atomic<bool>& stopRequested);
    /// Stops taking new rooms; the rooms in play go on.
    void beginDrain();
    /// "host:port" as clients reach this relay, once started.
    [[nodiscard]] const std::string& address() const { return address_; }
    /// The totals so far.
    [[nodiscard]] const RelayCounters& counters() const { return counters_; }
    /// What the batched socket calls did, as seen from the thread that services this relay.
    [[nodiscard]] DatagramCounts datagramCounts() const;
    /// Writes the one-line summary of the counters to the log.
    void logCounters();
    /// The summary line as of the last heartbeat; safe to read from any thread.
    [[nodiscard]] std::string publishedStats() const;
    /// What a QueryStats is answered with, in place of this relay's own line: a process running
    /// several relays answers for all of them.
    void setStatsReport(std::function<std::string()> report) { statsReport_ = std::move(report); }

private:
    struct Peer {
        // What every message reads comes first, in two cache lines: with thousands of peers, a
        // peer's next message finds little of it in cache.
        ENetPeer* enet = nullptr;
        std::uint32_t connection = 0;
        bool greeted = false;
        bool kicked = false;
        std::int32_t actor = 0;
        /// The room named by `room`, which stays open while the peer is seated in it.
        RelayRoom* seatedIn = nullptr;
        TokenBucket messages;
        TokenBucket bytes;
        std::string address;
        /// The IP address alone, for the per-address caps.
        std::string host;
        std::string appId{};
        std::string gameVersion{};
        std::string nickName{};
        std::string room{};
        /// What the player published, kept across rooms so that a join carries none of it.
        platform::netplay::PropertyTable properties{};
    };
    struct HostDeleter {
        void operator()(ENetHost* host) const;
    };
    /// The peers a room event goes to: at most every seat of a room.
    struct Audience {
        std::array<ENetPeer*, platform::netplay::kSeatRange.max> peers{};
        std::size_t count = 0;
        [[nodiscard]] std::span<ENetPeer* const> targets() const { return {peers.data(), count}; }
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
    void relayStream(Peer& peer, const StreamPacket& stream);
    void handle(Peer& peer, const platform::netplay::Instantiate& m);
    void handle(Peer& peer, const platform::netplay::Destroy& m);
    void handle(Peer& peer, const platform::netplay::JoinRoom& m);
    void handle(Peer& peer, const platform::netplay::QueryStats& m);
    void handle(Peer& peer, const auto& relayMessage);

    /// Seats the peer with the properties it has published.
    void join(Peer& peer, RelayRoom& room, bool created);
    /// Merges `changes` into the peer's kept properties; false, after kicking it, when the
    /// result breaks the limits.
    [[nodiscard]] bool mergeProperties(Peer& peer, const platform::netplay::PropertyTable& changes);
    void leave(Peer& peer);
    void redirect(Peer& peer, const std::string& relay, const std::string& roomName);
    /// Keeps the room's entry in the directory true: listed while it waits for a player.
    void relist(const RelayRoom& room);
    void heartbeatWhenDue();
    [[nodiscard]] std::string statsLine();
    [[nodiscard]] std::string gameOf(const Peer& peer) const;
    /// The room has a free seat for a player of this game, and this relay is not draining: a
    /// draining relay lets its rooms play out but seats no one new.
    [[nodiscard]] bool takesPlayers(const RelayRoom& room, const std::string& appId,
                                    const std::string& gameVersion) const;
    void kick(Peer& peer, const std::string& reason);
    /// Why keeping `bytes` more for `actor` would pass the room's caps, or empty when it fits.
    [[nodiscard]] std::string bufferRefusal(const RelayRoom& room, std::int32_t actor,
                                            std::size_t bytes) const;
    /// Asks the cache for what the pass's messages will read, one step of the chain from a sender
    /// to its room's other players at a time: with thousands of peers little of it is cached,
    /// and following each message's chain alone waited for one miss after another.
    void prefetchSenders();
    /// Sends everything queued on the host now, in as few system calls as batching allows.
    void flush();
    void sweepHalfOpen();
    /// Disconnects the peers sent to in this pass that hold more than the queue cap.
    void disconnectBackedUpPeers();
    void markSent(ENetPeer* target);
    void checkJump(const Peer& peer, RoomView& view, std::int32_t viewId,
                   const std::optional<platform::netplay::Vec3>& position);

    [[nodiscard]] RelayRoom* roomOf(const Peer& peer);
    /// The peer of this connection id, or null once it is gone.
    [[nodiscard]] Peer* peerOf(std::uint32_t connection);
    /// The peer ENet serves in this slot, or null when it is not connected.
    [[nodiscard]] Peer* peerOf(const ENetPeer* enet);
    [[nodiscard]] std::string describe(const Peer& peer) const;
    void send(const Peer& peer, const platform::netplay::Message& message);
    void sendBytes(std::span<ENetPeer* const> targets, const platform::netplay::Bytes& bytes,
                   std::uint8_t channel);
    /// Queues `packet` for every target, and frees it when none took it.
    void sendPacket(std::span<ENetPeer* const> targets, ENetPacket* packet, std::uint8_t channel);
    /// Every seated player's peer except `exceptActor`'s.
    [[nodiscard]] Audience peersOf(const RelayRoom& room, std::int32_t exceptActor);

    RelaySettings settings_;
    std::unique_ptr<RoomDirectory> ownDirectory_;
    RoomDirectory* directory_;
    std::string address_;
    bool draining_ = false;
    std::chrono::steady_clock::time_point nextHeartbeat_;
    std::function<std::string()> statsReport_;
    mutable std::mutex statsMutex_;
    std::string publishedStats_;
    RelayCounters lastStats_;
    std::chrono::steady_clock::time_point lastStatsTime_;
    std::unique_ptr<ENetHost, HostDeleter> host_;
    bool enetInitialised_ = false;
    std::unordered_map<std::uint32_t, Peer> peers_;
    /// The connected peers by ENet's peer slot, which the low bits of a connection id name.
    std::vector<Peer*> peersBySlot_;
    /// The events of the current pass, taken from ENet before any is handled.
    std::vector<ENetEvent> passEvents_;
    std::map<std::string, RelayRoom> rooms_;
    std::uint32_t nextConnection_ = 1;
    RelayCounters counters_;
    std::unique_ptr<HalfOpenGuard> halfOpenGuard_;
    std::chrono::steady_clock::time_point nextHalfOpenSweep_;
    std::chrono::steady_clock::time_point lastPass_;
    int eventsLastPass_ = 0;
    /// The peers sent to since the last flush, each once (marked by peer slot).
    std::vector<ENetPeer*> sentThisPass_;
    std::vector<bool> sentMarks_;
};

}  // namespace relay
