/*
 * Runs one relay on a single thread: it takes events from an ENet host, checks each message
 * against limits and ownership, and passes it to the other players of the sender's room. start
 * must succeed before run, which repeats service until a stop request has drained the rooms. Each
 * service pass gathers events, dispatches them to a handle overload, flushes what they queued,
 * then does the periodic work. Peers are found by slot through ids that onConnect hands out, and
 * rooms are offered to or withdrawn from the directory as their seats change. Only the published
 * stats text is guarded by a lock, for readers on other threads.
 */
#include "relay/RelayServer.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/core/Log.hpp"
#include "platform/netplay/protocol/Codec.hpp"
#include "relay/DatagramBatch.hpp"
#include "relay/LocalDirectory.hpp"

namespace relay {

namespace net = platform::netplay;
using Clock = std::chrono::steady_clock;

namespace {

// ENet's own cap sits above the schema's largest client message, so a message that is only a
// little too big still reaches the decoder and gets its log line; anything larger ENet drops.
constexpr std::size_t kEnetPacketCap = 2 * net::kMaxPlayerPropertiesMessageBytes;
// Streams arrive at the send rate; a jump is judged over at least one send interval, since ENet
// may hand over two updates in the same service call.
constexpr double kMinJumpInterval = 0.05;
// Under load a pass waits until this long per peer has gone by since the last one: a walk over
// the peers costs in proportion to their count, so a host with many keeps its walks a small share
// of the time, while a host with few relays almost at once. Once a message cost little else, a
// pass's three walks over 2,000 peers and its wake-up were a third of the relay's CPU: half a
// microsecond per peer (a millisecond a pass) took an eighth off it against a quarter, adding
// about 0.35 ms to the median trip at 1,000 duels on one host; a worker behind a front holds a
// tenth as many peers and waits a tenth as long.
constexpr auto kPassIntervalPerPeer = std::chrono::nanoseconds(500);
// With 500 ns per peer these bounds take effect at 100 peers and at 2,000: 40 peers still wait 50
// microseconds rather than 20, and 3,000 wait one millisecond rather than one and a half.
constexpr auto kShortestPassInterval = std::chrono::microseconds(50);
constexpr auto kLongestPassInterval = std::chrono::microseconds(1000);
// Below this many events a pass, messages come in one by one and are relayed at once.
constexpr int kBatchingLoad = 4;
// Between two passes a host with thousands of peers takes in hundreds of datagrams, many more when
// its thread loses the core for a moment on a busy machine; ENet's quarter megabyte holds a few
// hundred.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Well under the directory's liveness timeout, so one late beat does not drop the relay.
constexpr auto kHeartbeatInterval = std::chrono::seconds(1);
// A connection's id carries its peer slot in the low bits, so a room finds its players' peers
// without a search; the high bits count connections, so ids of live peers never clash.
constexpr unsigned kSlotBits = 12;
constexpr std::uint32_t kSlotMask = (1U << kSlotBits) - 1;
// The mask is 4095, and a host's slots are numbered from 0 to below its peer count, so each slot
// fits in the low bits without touching the connection count above them.
static_assert(kSlotMask >= ENET_PROTOCOL_MAXIMUM_PEER_ID);
constexpr std::size_t kCacheLine = 64;
// Claims skip rooms that closed or filled since they were listed; a few tries find a live one.
constexpr int kClaimAttempts = 4;
// Walking every peer slot costs a few microseconds; fifty times a second keeps a flood of
// spoofed connects from filling the slots between two walks.
constexpr auto kHalfOpenSweepInterval = std::chrono::milliseconds(20);

// The address without its port, so that several connections from one machine compare equal when
// CreateRoom counts the rooms of an address.
std::string hostText(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) {
        return "?";
    }
    return ip;
}

std::string addressText(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof ip) != 0) {
        return "?:" + std::to_string(address.port);
    }
    return std::string(ip) + ":" + std::to_string(address.port);
}

float distance(const net::Vec3& a, const net::Vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// What the host holds for a peer: sent and not yet acknowledged, and still queued. Counting stops
/// once it passes `enough`, so a long queue costs no more than the cap to measure.
std::size_t heldBytes(ENetPeer& peer, std::size_t enough) {
    std::size_t held = peer.reliableDataInTransit;
    for (ENetListIterator it = enet_list_begin(&peer.outgoingCommands);
         it != enet_list_end(&peer.outgoingCommands) && held <= enough; it = enet_list_next(it)) {
        // The cast holds because an ENet outgoing command begins with its list node. The length is
        // that of the payload, without protocol headers.
        held += reinterpret_cast<const ENetOutgoingCommand*>(it)->fragmentLength;
    }
    return held;
}

// Reads back the id that onConnect stored in the peer's data pointer. It is a number in a
// pointer's place and must not be dereferenced; a cleared pointer reads as 0.
std::uint32_t connectionOf(const ENetPeer* enet) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(enet->data));
}

}  // namespace

void RelayServer::HostDeleter::operator()(ENetHost* host) const {
    enet_host_destroy(host);
}

// With no directory given the server makes and owns a local one; a given directory stays the
// caller's and must outlive the server. directory_ reads ownDirectory_, so ownDirectory_ has to be
// declared, and thus initialised, before it.
RelayServer::RelayServer(RelaySettings settings, RoomDirectory* directory)
    : settings_(std::move(settings)),
      ownDirectory_(directory == nullptr ? std::make_unique<LocalDirectory>() : nullptr),
      directory_(directory == nullptr ? ownDirectory_.get() : directory) {}

RelayServer::~RelayServer() {
    // The host owns a socket and has to be destroyed while ENet is still initialised.
    host_.reset();
    if (enetInitialised_) {
        enet_deinitialize();
    }
}

// Prepares everything a pass relies on: the host, the tables indexed by slot, the half-open guard
// and the public address. On failure it logs and returns false, and the destructor releases
// whatever was already set up.
bool RelayServer::start() {
    if (const auto problem = settings_.validate(); !problem.empty()) {
        engine::Log::error("relay: invalid settings: " + problem);
        return false;
    }
    if (enet_initialize() != 0) {
        engine::Log::error("relay: ENet failed to initialise");
        return false;
    }
    // Set as soon as ENet is up, so a failure further down still gets its matching deinitialise in
    // the destructor.
    enetInitialised_ = true;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0) {
        engine::Log::error("relay: bad bind address " + settings_.bindAddress);
        return false;
    }
    address.port = settings_.port;
    // The two zeros leave ENet's bandwidth limits off in both directions.
    host_.reset(enet_host_create(&address, settings_.maxPeers, net::kChannelCount, 0, 0));
    if (!host_) {
        engine::Log::error("relay: cannot listen on " + settings_.bindAddress + ":" +
                           std::to_string(settings_.port));
        return false;
    }
    // Both tables have one entry per ENet slot and are indexed by the peer's offset from
    // host_->peers, so they are sized once the host exists and keep that size.
    sentMarks_.assign(host_->peerCount, false);
    peersBySlot_.assign(host_->peerCount, nullptr);
    DatagramBatch::enable(host_->socket);
    // The kernel grants what its limit allows; the default buffer stays when it allows no more.
    (void)enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kReceiveBufferBytes);
    host_->maximumPacketSize = kEnetPacketCap;
    host_->maximumWaitingData = 2 * kEnetPacketCap;
    // ENet refuses a connect from an address that already holds this many slots, before it
    // takes a slot for it.
    host_->duplicatePeers = settings_.maxPeersPerAddress;
    halfOpenGuard_ = std::make_unique<HalfOpenGuard>(
        std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(settings_.handshakeSeconds)),
        settings_.halfOpenShare);
    // Uses the port of the bound host rather than the setting, which may be 0 to let the system
    // pick one. This string is also the relay's identity in the directory: handlers compare it
    // with a listed room's relay to tell their own rooms from others.
    address_ = settings_.publicHost + ":" + std::to_string(port());
    engine::Log::info("relay: listening on " + settings_.bindAddress + ":" +
                      std::to_string(port()));
    engine::Log::info("relay: reached at " + address_ +
                      (settings_.hostsRooms ? ", hosting rooms" : ", as a front"));
    lastStatsTime_ = Clock::now();
    // The first beat goes out here, so the relay is known to the directory and has a stats text
    // before run begins.
    heartbeatWhenDue();
    return true;
}

std::uint16_t RelayServer::port() const {
    return host_ ? host_->address.port : 0;
}

// One turn of the loop, waiting at most timeoutMs for traffic. Replies queued by the handlers
// leave in the flush after all events are dispatched, and the periodic steps run even when nothing
// arrived.
void RelayServer::service(std::uint32_t timeoutMs) {
    // Every ENet service or flush walks all peer slots, which at thousands of peers costs more
    // than the messages themselves. So the relay waits on the socket itself, makes one receive
    // pass and one flush per wake-up, and under load lets a short batch gather between passes.
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    (void)enet_socket_wait(host_->socket, &condition, timeoutMs);
    const auto sinceLastPass = Clock::now() - lastPass_;
    const Clock::duration passInterval =
        std::clamp<Clock::duration>(kPassIntervalPerPeer * static_cast<long>(peers_.size()),
                                    kShortestPassInterval, kLongestPassInterval);
    // Only a pass that follows a busy one waits. With 1,000 peers the interval is 500
    // microseconds, so if the last pass began 200 ago the thread sleeps for 300 more and takes in
    // what gathers meanwhile.
    if (eventsLastPass_ >= kBatchingLoad && sinceLastPass < passInterval) {
        std::this_thread::sleep_for(passInterval - sinceLastPass);
    }
    lastPass_ = Clock::now();
    eventsLastPass_ = 0;
    ENetEvent event;
    // This call does the socket work and yields the first event; the loop then collects those
    // already queued through enet_host_check_events, which does not go to the socket again.
    int result = enet_host_service(host_.get(), &event, 0);
    while (result > 0) {
        passEvents_.push_back(event);
        result = enet_host_check_events(host_.get(), &event);
    }
    // The events are held back until all are known so that the memory their senders need can be
    // requested before the first is handled.
    prefetchSenders();
    for (ENetEvent& passEvent : passEvents_) {
        dispatch(passEvent);
        ++eventsLastPass_;
    }
    passEvents_.clear();
    flush();
    disconnectBackedUpPeers();
    sweepHalfOpen();
    heartbeatWhenDue();
}

// Follows the chain from sender to room to the room's players and views to the other peers, one
// level per loop. Each level's address is read from the one before, so separate loops give the
// earlier requests time to arrive. This affects speed only; dispatch looks everything up again.
void RelayServer::prefetchSenders() {
    const auto senderOf = [this](const ENetEvent& event) {
        // Only received messages have a sender worth loading: a connect has no Peer yet, and the
        // slot may be empty in other cases too.
        return event.type == ENET_EVENT_TYPE_RECEIVE
                   ? peersBySlot_[static_cast<std::size_t>(event.peer - host_->peers)]
                   : nullptr;
    };
    for (const ENetEvent& event : passEvents_) {
        if (const Peer* peer = senderOf(event)) {
            __builtin_prefetch(peer);
            __builtin_prefetch(reinterpret_cast<const char*>(peer) + kCacheLine);
        }
    }
    for (const ENetEvent& event : passEvents_) {
        if (const Peer* peer = senderOf(event); peer != nullptr && peer->seatedIn != nullptr) {
            __builtin_prefetch(peer->seatedIn);
        }
    }
    for (const ENetEvent& event : passEvents_) {
        if (const Peer* peer = senderOf(event); peer != nullptr && peer->seatedIn != nullptr) {
            peer->seatedIn->prefetchForStream();
        }
    }
    for (const ENetEvent& event : passEvents_) {
        if (const Peer* peer = senderOf(event); peer != nullptr && peer->seatedIn != nullptr) {
            for (const auto& player : peer->seatedIn->players()) {
                // A stream goes to the room's other players, so their entries are wanted as well.
                // The slot comes straight from the id, with no search.
                __builtin_prefetch(peersBySlot_[player.connection & kSlotMask]);
            }
        }
    }
}

void RelayServer::flush() {
    enet_host_flush(host_.get());
    DatagramBatch::flush();
}

DatagramCounts RelayServer::datagramCounts() const {
    return host_ ? DatagramBatch::counts(host_->socket) : DatagramCounts{};
}

void RelayServer::disconnectBackedUpPeers() {
    bool kicked = false;
    for (ENetPeer* enet : sentThisPass_) {
        sentMarks_[static_cast<std::size_t>(enet - host_->peers)] = false;
        if (heldBytes(*enet, settings_.maxQueuedBytesPerPeer) <= settings_.maxQueuedBytesPerPeer) {
            continue;
        }
        Peer* peer = peerOf(enet);
        if (peer != nullptr && !peer->kicked) {
            kick(*peer, "outgoing queue above " + std::to_string(settings_.maxQueuedBytesPerPeer) +
                            " bytes (the peer stopped reading)");
            kicked = true;
        }
    }
    sentThisPass_.clear();
    // The disconnect and what the kicks told the room leave now rather than on the next wake-up.
    if (kicked) {
        flush();
    }
}

void RelayServer::sweepHalfOpen() {
    const auto now = Clock::now();
    if (now < nextHalfOpenSweep_) {
        return;
    }
    nextHalfOpenSweep_ = now + kHalfOpenSweepInterval;
    const std::size_t dropped = halfOpenGuard_->sweep(*host_, now);
    // Logged for the first drop only, while the counter is still zero; later drops show up in the
    // counter alone, so a flood does not fill the log.
    if (dropped > 0 && counters_.halfOpenDropped == 0) {
        engine::Log::warning("relay: dropping connections that do not finish the handshake (" +
                             std::to_string(dropped) + " now; counted as half_open_dropped)");
    }
    counters_.halfOpenDropped += dropped;
}

// Does nothing until the next beat is due. Code that changes the room count or starts draining
// clears nextHeartbeat_, which makes the next call beat at once instead of up to a second later.
void RelayServer::heartbeatWhenDue() {
    const auto now = Clock::now();
    if (now < nextHeartbeat_) {
        return;
    }
    nextHeartbeat_ = now + kHeartbeatInterval;
    // A front, or a relay that is draining, reports that it takes no rooms, so new ones are sent
    // elsewhere.
    directory_->heartbeat(address_, rooms_.size(), settings_.hostsRooms && !draining_);
    // A claim whose player never arrived took the room off the list; listing again is harmless
    // for rooms that are still listed.
    for (const auto& [name, room] : rooms_) {
        relist(room);
    }
    // Other threads read the text through publishedStats, for example a cluster's front reporting
    // on its workers. The counters themselves stay with this thread; only the finished string is
    // shared.
    const std::lock_guard lock(statsMutex_);
    publishedStats_ = statsLine();
}

void RelayServer::dispatch(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            onConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            onDisconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // Null when the slot's entry does not match the id ENet holds for the peer; the packet
            // is then dropped unread.
            if (Peer* peer = peerOf(event.peer)) {
                onReceive(*peer, {event.packet->data, event.packet->dataLength});
            }
            // A received packet belongs to the receiver. The handlers saw only a view of its
            // bytes, so whatever has to last must have been copied by now.
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

// Serves until stopRequested, then goes on for the rooms still in play until they are empty or
// drainSeconds have passed. After that it disconnects everyone and allows a short time for the
// goodbyes.
void RelayServer::run(const std::atomic<bool>& stopRequested) {
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings_.statsIntervalSeconds));
    auto nextStats = Clock::now() + interval;
    Clock::time_point drainDeadline;
    // drainDeadline has no useful value until draining starts, but it is read only once draining_
    // is true, and the block below sets both in the same turn.
    while (!draining_ || (!rooms_.empty() && Clock::now() < drainDeadline)) {
        if (stopRequested.load() && !draining_) {
            beginDrain();
            drainDeadline =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(settings_.drainSeconds));
        }
        // The wait is short so that a stop request or a deadline is noticed within about 10 ms on
        // an idle relay.
        service(10);
        if (Clock::now() >= nextStats) {
            logCounters();
            // Stepping from the planned time rather than from now keeps the log lines from
            // drifting later with each pass.
            nextStats += interval;
        }
    }
    directory_->retire(address_);
    // Disconnecting only starts the exchange, so peers_ does not change during this walk. Entries
    // go when their disconnect events reach onDisconnect, which is what the loop below waits for.
    for (auto& [connection, peer] : peers_) {
        enet_peer_disconnect(peer.enet, 0);
    }
    // Give the disconnects a moment to leave, so clients learn at once rather than by timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds(200);
    while (!peers_.empty() && Clock::now() < deadline) {
        service(10);
    }
    logCounters();
    engine::Log::info("relay: stopped");
}

void RelayServer::beginDrain() {
    if (draining_) {
        return;
    }
    draining_ = true;
    engine::Log::info("relay: draining: no new rooms, " + std::to_string(rooms_.size()) +
                      " rooms in play");
    // Forces a beat now: it reports that no rooms are taken and, since takesPlayers is false while
    // draining, its relisting withdraws every room.
    nextHeartbeat_ = {};
    heartbeatWhenDue();
}

void RelayServer::logCounters() {
    engine::Log::info(statsLine());
}

// Each call becomes the baseline of the next, so the rates cover the time since the last line was
// built, be it for a heartbeat or for the log. The totals count from the start.
std::string RelayServer::statsLine() {
    const auto now = Clock::now();
    // The floor of one millisecond keeps two calls in quick succession from dividing by zero.
    const double seconds =
        std::max(std::chrono::duration<double>(now - lastStatsTime_).count(), 1e-3);
    const auto rate = [seconds](std::uint64_t total, std::uint64_t before) {
        return std::to_string(
            static_cast<std::uint64_t>(static_cast<double>(total - before) / seconds));
    };
    const auto& c = counters_;
    const auto& b = lastStats_;
    std::string line =
        "relay: rooms=" + std::to_string(rooms_.size()) +
        " peers=" + std::to_string(peers_.size()) + " messages_in=" + std::to_string(c.messagesIn) +
        " bytes_in=" + std::to_string(c.bytesIn) +
        " messages_out=" + std::to_string(c.messagesOut) +
        " bytes_out=" + std::to_string(c.bytesOut) +
        " messages_in_per_s=" + rate(c.messagesIn, b.messagesIn) +
        " bytes_in_per_s=" + rate(c.bytesIn, b.bytesIn) +
        " messages_out_per_s=" + rate(c.messagesOut, b.messagesOut) +
        " bytes_out_per_s=" + rate(c.bytesOut, b.bytesOut) + " drops=" + std::to_string(c.drops) +
        " kicks=" + std::to_string(c.kicks) + " speed_flags=" + std::to_string(c.speedFlags) +
        " redirects=" + std::to_string(c.redirects) +
        " half_open_dropped=" + std::to_string(c.halfOpenDropped) +
        " oversized_dropped=" + std::to_string(datagramCounts().oversized) + " at=" + address_ +
        (draining_ ? " draining" : "");
    lastStats_ = counters_;
    lastStatsTime_ = now;
    return line;
}

// Returns the text of the last heartbeat, so it can lag by about a second. It returns a copy,
// because the string may be replaced as soon as the lock is released.
std::string RelayServer::publishedStats() const {
    const std::lock_guard lock(statsMutex_);
    return publishedStats_;
}

void RelayServer::onConnect(ENetPeer* enet) {
    const auto now = Clock::now();
    const auto slot = static_cast<std::uint32_t>(enet - host_->peers);
    // The shift binds tighter than the or: count 3 in slot 5 gives 3 * 4096 + 5 = 12293. The next
    // connection to use slot 5 gets a different id, by which peerOf tells the two apart.
    const std::uint32_t connection = nextConnection_++ << kSlotBits | slot;
    enet->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(connection));
    // ENet thins unreliable sends once a reliable round trip runs long, and judges again only on
    // the next reliable ones; a duel sends nearly none after the start, so a slow moment while
    // players join left a share of every later stream dropped. Streams are thinned by nobody
    // (the client is told the same), and a peer that falls behind is handled by the queue cap.
    enet_peer_throttle_configure(enet, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    auto& peer =
        peers_
            .emplace(connection,
                     Peer{.enet = enet,
                          .connection = connection,
                          .messages =
                              TokenBucket(settings_.messagesPerSecond, settings_.messageBurst, now),
                          .bytes = TokenBucket(settings_.bytesPerSecond, settings_.byteBurst, now),
                          .address = addressText(enet->address),
                          .host = hostText(enet->address)})
            .first->second;
    // The table points into peers_, so that container must keep its elements in place while others
    // come and go. onDisconnect clears the pointer before it erases the entry.
    peersBySlot_[slot] = &peer;
    counters_.peers = peers_.size();
}

void RelayServer::onDisconnect(ENetPeer* enet) {
    Peer* peer = peerOf(enet);
    if (peer == nullptr) {
        return;
    }
    // A kicked peer left its room when it was kicked, so only the entry itself remains to be
    // removed.
    if (!peer->kicked) {
        leave(*peer);
    }
    peersBySlot_[static_cast<std::size_t>(enet - host_->peers)] = nullptr;
    peers_.erase(peer->connection);
    counters_.peers = peers_.size();
    // Clears the old id, so nothing matches the slot by it until onConnect stores a new one.
    enet->data = nullptr;
}

// Runs the checks from cheapest to dearest and kicks at the first that fails: message rate, byte
// rate, decoding, direction, then the greeting. The limits come before decoding, so malformed
// messages use up the allowance too.
void RelayServer::onReceive(Peer& peer, std::span<const std::uint8_t> packet) {
    // After a kick the connection lingers until ENet finishes it, and events gathered in the same
    // pass may still be waiting; they are ignored and not counted.
    if (peer.kicked) {
        return;
    }
    ++counters_.messagesIn;
    counters_.bytesIn += packet.size();
    const auto now = Clock::now();
    if (!peer.messages.take(1.0, now)) {
        return kick(peer, "more than " + std::to_string(settings_.messagesPerSecond) +
                              " messages per second");
    }
    if (!peer.bytes.take(static_cast<double>(packet.size()), now)) {
        return kick(peer,
                    "more than " + std::to_string(settings_.bytesPerSecond) + " bytes per second");
    }
    // Nearly every message is a car's state; read in place, it goes out without being decoded.
    if (peer.greeted) {
        if (const auto stream = StreamPacket::read(packet)) {
            return relayStream(peer, *stream);
        }
    }
    auto decoded = net::decode(packet);
    if (!decoded.message) {
        return kick(peer, "malformed message: " + decoded.error);
    }
    if (net::messageDirection(*decoded.message) != net::Direction::ToRelay) {
        return kick(peer,
                    "sent a relay message: " + std::string(net::messageName(*decoded.message)));
    }
    if (!peer.greeted && !std::holds_alternative<net::Hello>(*decoded.message)) {
        return kick(peer,
                    "sent " + std::string(net::messageName(*decoded.message)) + " before Hello");
    }
    // Picks the handle overload by the message's type; types without one of their own end in the
    // generic overload.
    std::visit([this, &peer](const auto& m) { handle(peer, m); }, *decoded.message);
}

void RelayServer::handle(Peer& peer, const net::Hello& m) {
    if (peer.greeted) {
        return kick(peer, "sent Hello twice");
    }
    peer.greeted = true;
    peer.appId = m.appId;
    peer.gameVersion = m.gameVersion;
    peer.nickName = m.nickName;
    send(peer, net::Welcome{});
}

// Outside a room the name is only stored, and join gives it to the seat later. In a room the
// seat's copy changes as well, so that later joiners see the new name.
void RelayServer::handle(Peer& peer, const net::SetNickName& m) {
    peer.nickName = m.nickName;
    RelayRoom* room = roomOf(peer);
    if (room == nullptr) {
        return;
    }
    // No null check is needed while seatedIn is set: join and leave keep the pointer and the actor
    // number in step with the room's seats.
    room->player(peer.actor)->nickName = m.nickName;
    const auto bytes = net::encode(net::NickNameChanged{peer.actor, m.nickName});
    sendBytes(peersOf(*room, peer.actor).targets(), bytes, net::kReliableChannel);
}

void RelayServer::handle(Peer& peer, const net::JoinRandomRoom& m) {
    if (roomOf(peer) != nullptr) {
        return send(peer, net::JoinRandomFailed{"already in a room"});
    }
    if (!mergeProperties(peer, m.playerProperties)) {
        return;
    }
    // Each claim takes one listed room. If it is ours but has closed or filled, the next is tried,
    // up to four times; an empty list ends the search early.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const auto listed = directory_->claim(gameOf(peer));
        if (!listed) {
            break;
        }
        if (listed->relay != address_) {
            // Only the hosting relay knows whether the room still has a seat, so the player goes
            // there without further checks.
            return redirect(peer, listed->relay, listed->name);
        }
        const auto it = rooms_.find(listed->name);
        // The claim took the room off the list; join lists it again if seats remain.
        if (it != rooms_.end() && takesPlayers(it->second, peer.appId, peer.gameVersion)) {
            return join(peer, it->second, false);
        }
    }
    send(peer, net::JoinRandomFailed{"no open room"});
}

// Joins by name, which is what a player redirected to a particular room has. The directory is not
// asked, because the claim that led here has already unlisted the room; the room itself decides.
void RelayServer::handle(Peer& peer, const net::JoinRoom& m) {
    if (roomOf(peer) != nullptr) {
        return send(peer, net::JoinRandomFailed{"already in a room"});
    }
    const auto it = rooms_.find(m.roomName);
    if (it == rooms_.end() || !takesPlayers(it->second, peer.appId, peer.gameVersion)) {
        return send(peer, net::JoinRandomFailed{"room is no longer open"});
    }
    if (mergeProperties(peer, m.playerProperties)) {
        join(peer, it->second, false);
    }
}

void RelayServer::handle(Peer& peer, const net::QueryStats&) {
    std::string text = statsReport_ ? statsReport_() : publishedStats();
    // A cluster's report grows with its workers, so it is cut to what the message may carry,
    // possibly in the middle of a line.
    text.resize(std::min(text.size(), net::kStatsText.maxBytes));
    send(peer, net::StatsReport{std::move(text)});
}

void RelayServer::handle(Peer& peer, const net::CreateRoom& m) {
    if (roomOf(peer) != nullptr) {
        return send(peer, net::CreateRoomFailed{"already in a room"});
    }
    // A front never hosts, and a draining relay takes nothing new. The player is sent to another
    // relay with an empty room name, as there is no room there yet to join.
    if (!settings_.hostsRooms || draining_) {
        const auto relay = directory_->leastLoaded(address_);
        if (!relay) {
            return send(peer, net::CreateRoomFailed{"no relay takes new rooms"});
        }
        return redirect(peer, *relay, {});
    }
    if (rooms_.contains(m.roomName)) {
        return send(peer, net::CreateRoomFailed{"room name taken"});
    }
    if (rooms_.size() >= settings_.maxRooms) {
        return send(peer, net::CreateRoomFailed{"room limit reached"});
    }
    // Counts by the creator's address, not by connection, so opening more connections does not
    // raise the cap. The room counts for as long as it exists, even after its creator has left.
    const auto fromHost = std::count_if(rooms_.begin(), rooms_.end(), [&peer](const auto& entry) {
        return entry.second.options().creatorHost == peer.host;
    });
    if (static_cast<std::size_t>(fromHost) >= settings_.maxRoomsPerAddress) {
        return send(peer, net::CreateRoomFailed{"room limit for this address reached"});
    }
    if (!mergeProperties(peer, m.playerProperties)) {
        return;
    }
    // The relay's own seat limit wins: a request for 8 seats where seatsPerRoom is 4 makes a room
    // of 4.
    RoomOptions options{
        m.roomName,  peer.appId, peer.gameVersion, std::min(m.maxPlayers, settings_.seatsPerRoom),
        m.isVisible, m.isOpen,   m.properties,     peer.host};
    auto& room = rooms_.emplace(m.roomName, RelayRoom(std::move(options))).first->second;
    counters_.rooms = rooms_.size();
    // The new room count goes out with the heartbeat at the end of this pass, so the directory's
    // view of the load does not lag behind a burst of new rooms.
    nextHeartbeat_ = {};
    engine::Log::info("relay: room " + m.roomName + " created (" + peer.appId + " " +
                      peer.gameVersion + ", " + std::to_string(room.options().maxPlayers) +
                      " seats)");
    join(peer, room, true);
}

void RelayServer::handle(Peer& peer, const net::LeaveRoom&) {
    // A leave without a room is counted and otherwise ignored, not punished.
    if (roomOf(peer) == nullptr) {
        ++counters_.drops;
        return;
    }
    leave(peer);
    send(peer, net::RoomLeft{});
}

void RelayServer::handle(Peer& peer, const net::SetPlayerProperties& m) {
    RelayRoom* room = roomOf(peer);
    // Inside a room a player may change only its own properties. Outside one it has no actor
    // number yet, so the number in the message is not compared.
    if (room != nullptr && m.actor != peer.actor) {
        return kick(peer, "set properties of actor " + std::to_string(m.actor));
    }
    if (!mergeProperties(peer, m.properties) || room == nullptr) {
        return;
    }
    room->player(peer.actor)->properties = peer.properties;
    // The others get only the changes and merge them themselves; the seat keeps the full table for
    // those who join later.
    const auto bytes = net::encode(net::PlayerPropertiesChanged{peer.actor, m.properties});
    sendBytes(peersOf(*room, peer.actor).targets(), bytes, net::kReliableChannel);
}

// Lays the changes over the peer's table: {a:1, b:2} with {b:3, c:4} becomes {a:1, b:3, c:4}. The
// limits apply to the merged result, so many small updates cannot add up past them. On false the
// peer has been kicked and its table is unchanged, so the caller must stop there.
bool RelayServer::mergeProperties(Peer& peer, const net::PropertyTable& changes) {
    auto merged = peer.properties;
    for (const auto& [key, value] : changes) {
        merged.insert_or_assign(key, value);
    }
    if (merged.size() > net::kPlayerPropertyLimits.maxEntries ||
        net::propertyBytes(merged) > net::kMaxPlayerPropertiesMessageBytes) {
        kick(peer, "player properties above the limit");
        return false;
    }
    peer.properties = std::move(merged);
    return true;
}

void RelayServer::handle(Peer& peer, const net::RemoteCall& m) {
    RelayRoom* room = roomOf(peer);
    // Scene views are created by this lookup, so a call can miss only when it names a player's
    // view that was never instantiated or is gone.
    if (room == nullptr || room->view(m.viewId) == nullptr) {
        ++counters_.drops;
        return;
    }
    auto bytes = net::encode(net::RemoteCallEvent{peer.actor, m.viewId, m.method, m.arguments});
    // Checked before anything is sent, so the others never see a call that the room then refuses
    // to keep for later joiners.
    if (m.buffered) {
        if (const auto refusal = bufferRefusal(*room, peer.actor, bytes.size()); !refusal.empty()) {
            return kick(peer, refusal);
        }
    }
    // A call to All reaches the sender from its own client, so the relay sends to the others.
    sendBytes(peersOf(*room, peer.actor).targets(), bytes, net::kReliableChannel);
    if (m.buffered) {
        // Comes after the send because it moves the bytes away; the packet already holds its own
        // copy.
        room->buffer(peer.actor, m.viewId, std::move(bytes));
    }
}

void RelayServer::handle(Peer& peer, const net::StreamUpdate& m) {
    // An update in another form than the codec's own, which the decoder accepted: in the codec's
    // form it reads in place, and the others get the event they would have got from any client.
    const auto bytes = net::encode(m);
    const auto stream = StreamPacket::read(bytes);
    if (!stream) {
        engine::Log::error("relay: a stream update of " + describe(peer) +
                           " does not read back once encoded; dropped");
        ++counters_.drops;
        return;
    }
    relayStream(peer, *stream);
}

// The path of nearly all traffic: the event is written straight into one packet that all receivers
// share. Only the view's owner may stream it; for a scene view that is the current master client.
void RelayServer::relayStream(Peer& peer, const StreamPacket& stream) {
    RelayRoom* room = roomOf(peer);
    RoomView* view = room == nullptr ? nullptr : room->view(stream.viewId());
    if (view == nullptr) {
        ++counters_.drops;
        return;
    }
    if (view->owner != peer.actor) {
        return kick(peer, "sent a stream for view " + std::to_string(stream.viewId()) +
                              " of actor " + std::to_string(view->owner));
    }
    // Done before looking for receivers, so the last position stays current even while the player
    // is alone in the room.
    checkJump(peer, *view, stream.viewId(), stream.position());
    const Audience audience = peersOf(*room, peer.actor);
    if (audience.count == 0) {
        return;
    }
    const std::size_t length = stream.eventBytes(peer.actor);
    // Without data ENet only allocates the space, which writeEvent then fills. With no flags the
    // packet is unreliable, and ENet drops one that arrives after a newer one; a fresher state
    // replaces it anyway.
    ENetPacket* packet = enet_packet_create(nullptr, length, 0);
    if (packet == nullptr) {
        engine::Log::error("relay: out of memory for a packet of " + std::to_string(length) +
                           " bytes");
        return;
    }
    stream.writeEvent(peer.actor, packet->data);
    sendPacket(audience.targets(), packet, net::kStreamChannel);
}

// All checks come first, and only then is the room changed, so a refused request leaves no view
// behind. Ids must lie in the sender's own range; an id already in use drops the whole request
// without a kick.
void RelayServer::handle(Peer& peer, const net::Instantiate& m) {
    RelayRoom* room = roomOf(peer);
    if (room == nullptr || m.viewIds.empty()) {
        ++counters_.drops;
        return;
    }
    for (std::int32_t viewId : m.viewIds) {
        if (net::viewOwnerActor(viewId) != peer.actor) {
            return kick(peer,
                        "instantiated view " + std::to_string(viewId) + " outside its own range");
        }
        // The range check above has ruled out scene ids, so this lookup cannot create a view as a
        // side effect.
        if (room->view(viewId) != nullptr) {
            ++counters_.drops;
            return;
        }
    }
    auto bytes = net::encode(
        net::InstantiateEvent{peer.actor, m.prefab, m.viewIds, m.position, m.rotation, m.data});
    if (const auto refusal = bufferRefusal(*room, peer.actor, bytes.size()); !refusal.empty()) {
        return kick(peer, refusal);
    }
    for (std::int32_t viewId : m.viewIds) {
        (void)room->addView(viewId, peer.actor);
    }
    sendBytes(peersOf(*room, peer.actor).targets(), bytes, net::kReliableChannel);
    // Buffered under the first view, the id that also names the instance, so removeInstance finds
    // this event together with the calls made on its views.
    room->buffer(peer.actor, m.viewIds.front(), std::move(bytes));
    room->keepInstance(m.viewIds);
}

void RelayServer::handle(Peer& peer, const net::Destroy& m) {
    RelayRoom* room = roomOf(peer);
    RoomView* view = room == nullptr ? nullptr : room->view(m.viewId);
    // Scene views belong to the room and not to an instance, so a request to destroy one is
    // dropped even when it comes from the master client.
    if (view == nullptr || net::viewOwnerActor(m.viewId) == 0) {
        ++counters_.drops;
        return;
    }
    if (view->owner != peer.actor) {
        return kick(peer, "destroyed view " + std::to_string(m.viewId) + " of actor " +
                              std::to_string(view->owner));
    }
    // This erases the view, so the pointer looked up above must not be used after it.
    room->removeInstance(m.viewId);
    sendBytes(peersOf(*room, peer.actor).targets(),
              net::encode(net::DestroyEvent{peer.actor, m.viewId}), net::kReliableChannel);
}

// Catches each message type without an overload of its own, which std::visit needs in order to
// compile. The exact overloads are the better match, so adding one takes its type away from here.
void RelayServer::handle(Peer& peer, const auto& relayMessage) {
    kick(peer, "sent " + std::string(std::decay_t<decltype(relayMessage)>::kName));
}

// Seats the peer and brings it up to date. All of it goes over the reliable channel, which keeps
// the order: first the room's state, then the buffered events, then whatever happens from now on.
void RelayServer::join(Peer& peer, RelayRoom& room, bool created) {
    RoomPlayer* seat = room.addPlayer(peer.connection, peer.nickName);
    if (seat == nullptr) {
        return send(peer, net::JoinRandomFailed{"room is full"});
    }
    seat->properties = peer.properties;
    peer.room = room.options().name;
    // Points into rooms_, so the room must stay where it is while anyone is seated; leave clears
    // the pointer before the room can be erased.
    peer.seatedIn = &room;
    peer.actor = seat->actor;
    const net::PlayerRecord record{seat->actor, seat->nickName, seat->properties};

    net::RoomJoined joined{room.options().name,
                           created,
                           peer.actor,
                           room.masterActor(),
                           room.options().maxPlayers,
                           room.options().isVisible,
                           room.options().isOpen,
                           room.options().properties,
                           {}};
    // The new player is already seated, so the list it receives includes itself.
    for (const auto& p : room.players()) {
        joined.players.push_back({p.actor, p.nickName, p.properties});
    }
    send(peer, joined);
    // The late joiner replays the room's history after its state and before live traffic.
    for (const auto& event : room.buffered()) {
        sendBytes({&peer.enet, 1}, event.packet, net::kReliableChannel);
    }
    sendBytes(peersOf(room, peer.actor).targets(), net::encode(net::PlayerEntered{record}),
              net::kReliableChannel);
    engine::Log::info("relay: actor " + std::to_string(peer.actor) + " joined room " + peer.room +
                      " (" + std::to_string(room.players().size()) + "/" +
                      std::to_string(room.options().maxPlayers) + ")");
    // A room filled by this join is withdrawn, and one with seats left is offered again.
    relist(room);
}

// Brings the directory in line with the room as it is now, so it can be called after any change
// and repeated on each heartbeat. The game key must be built just as gameOf builds it, or claims
// would look under another name.
void RelayServer::relist(const RelayRoom& room) {
    const ListedRoom listed{room.options().name, address_};
    const std::string game = room.options().appId + "/" + room.options().gameVersion;
    // An emptied room would still accept players, so it is tested for on its own; leave relies on
    // this to withdraw a room before closing it.
    if (takesPlayers(room, room.options().appId, room.options().gameVersion) && !room.empty()) {
        directory_->offer(game, listed);
    } else {
        directory_->withdraw(game, listed);
    }
}

void RelayServer::redirect(Peer& peer, const std::string& relay, const std::string& roomName) {
    // Splits at the last colon, where start joined host and port. Without a colon, or with no
    // number after it, the port comes out as 0 and goes to the range check.
    const auto colon = relay.rfind(':');
    const int port = colon == std::string::npos ? 0 : std::atoi(relay.c_str() + colon + 1);
    if (port < net::kPortRange.min || port > net::kPortRange.max) {
        engine::Log::error("relay: directory holds a bad relay address " + relay);
        return send(peer, net::JoinRandomFailed{"no open room"});
    }
    ++counters_.redirects;
    send(peer, net::Redirect{relay.substr(0, colon), port, roomName});
}

bool RelayServer::takesPlayers(const RelayRoom& room, const std::string& appId,
                               const std::string& gameVersion) const {
    return !draining_ && room.acceptsRandomJoin(appId, gameVersion);
}

std::string RelayServer::gameOf(const Peer& peer) const {
    return peer.appId + "/" + peer.gameVersion;
}

// Takes the peer out of its room, tells the others and closes the room if it was the last. Without
// a room it does nothing, so a peer that has already left may pass through again.
void RelayServer::leave(Peer& peer) {
    RelayRoom* room = roomOf(peer);
    if (room == nullptr) {
        return;
    }
    // The name and number are copied because the peer's fields are cleared next, yet the log, the
    // erase and the message still need them.
    const std::string name = peer.room;
    const std::int32_t actor = peer.actor;
    peer.room.clear();
    peer.seatedIn = nullptr;
    peer.actor = 0;
    room->removePlayer(actor);
    engine::Log::info("relay: actor " + std::to_string(actor) + " left room " + name + " (" +
                      std::to_string(room->players().size()) + "/" +
                      std::to_string(room->options().maxPlayers) + ")");
    if (room->empty()) {
        // Withdrawn while the room still exists, since relist reads its name and options and the
        // erase destroys it.
        relist(*room);
        rooms_.erase(name);
        counters_.rooms = rooms_.size();
        nextHeartbeat_ = {};
        engine::Log::info("relay: room " + name + " closed");
        return;
    }
    // Actor numbers start at 1, so 0 excludes nobody; the leaver has already lost its seat. The
    // message names the master client, which may have just changed.
    sendBytes(peersOf(*room, 0).targets(), net::encode(net::PlayerLeft{actor, room->masterActor()}),
              net::kReliableChannel);
    relist(*room);
}

// The peer leaves its room at once, but its entry stays until ENet reports the disconnect, so a
// caller's reference remains valid on return. Callers must still stop handling the message.
void RelayServer::kick(Peer& peer, const std::string& reason) {
    // Logged first, because leave clears the room and actor that describe prints.
    engine::Log::warning("relay: disconnected " + describe(peer) + ": " + reason);
    ++counters_.kicks;
    leave(peer);
    peer.kicked = true;
    enet_peer_disconnect(peer.enet, 0);
}

// Returns why an event of this size may not be buffered, or an empty string when it may. The new
// event is counted in: with a limit of 100 events, a player holding 99 may add one and a player
// holding 100 may not. The sender's own limits are tested before the room's.
std::string RelayServer::bufferRefusal(const RelayRoom& room, std::int32_t actor,
                                       std::size_t bytes) const {
    const BufferedTotals own = room.bufferedTotals(actor);
    if (own.events + 1 > settings_.maxBufferedPerActor ||
        own.bytes + bytes > settings_.maxBufferedBytesPerActor) {
        return "buffered calls above the limit of " +
               std::to_string(settings_.maxBufferedPerActor) + " events or " +
               std::to_string(settings_.maxBufferedBytesPerActor) + " bytes per player";
    }
    const BufferedTotals all = room.bufferedTotals();
    if (all.events + 1 > settings_.maxBufferedPerRoom ||
        all.bytes + bytes > settings_.maxBufferedBytesPerRoom) {
        return "buffered calls above the limit of " + std::to_string(settings_.maxBufferedPerRoom) +
               " events or " + std::to_string(settings_.maxBufferedBytesPerRoom) +
               " bytes per room";
    }
    return {};
}

// Flags movement faster than maxCarSpeed but lets it through: the position is relayed and
// remembered either way. Each jump adds to the counter, while the log gets one line per view.
void RelayServer::checkJump(const Peer& peer, RoomView& view, std::int32_t viewId,
                            const std::optional<net::Vec3>& position) {
    if (!position) {
        return;
    }
    const auto now = Clock::now();
    if (view.hasPosition) {
        // If maxCarSpeed were 50, two updates 10 ms apart would be judged over 0.05 s, allowing
        // 2.5 m instead of 0.5 m, so updates that arrive bunched together are not mistaken for a
        // jump.
        const double seconds = std::max(
            std::chrono::duration<double>(now - view.positionTime).count(), kMinJumpInterval);
        const double jump = distance(*position, view.position);
        if (jump > settings_.maxCarSpeed * seconds) {
            ++counters_.speedFlags;
            if (!view.flagged) {
                view.flagged = true;
                engine::Log::warning("relay: speed flag on view " + std::to_string(viewId) +
                                     " of " + describe(peer) + ": " + std::to_string(jump) +
                                     " m in " + std::to_string(seconds) + " s");
            }
        }
    }
    // Also taken over after a flagged jump, so the next update is measured from the new place and
    // one jump is not counted again and again.
    view.position = *position;
    view.positionTime = now;
    view.hasPosition = true;
}

RelayRoom* RelayServer::roomOf(const Peer& peer) {
    return peer.seatedIn;
}

std::string RelayServer::describe(const Peer& peer) const {
    if (peer.room.empty()) {
        return peer.address;
    }
    return peer.address + " (actor " + std::to_string(peer.actor) + " in room " + peer.room + ")";
}

void RelayServer::send(const Peer& peer, const net::Message& message) {
    sendBytes({&peer.enet, 1}, net::encode(message), net::kReliableChannel);
}

void RelayServer::sendBytes(std::span<ENetPeer* const> targets, const net::Bytes& bytes,
                            std::uint8_t channel) {
    if (targets.empty()) {
        return;
    }
    const enet_uint32 flags = channel == net::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // ENet copies the bytes into the packet, so the caller may move or reuse its buffer
    // afterwards.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) {
        engine::Log::error("relay: out of memory for a packet of " + std::to_string(bytes.size()) +
                           " bytes");
        return;
    }
    sendPacket(targets, packet, channel);
}

// Takes over the packet and queues it for each target without copying it. The counters grow per
// target: a 40-byte packet to three peers adds 3 messages and 120 bytes.
void RelayServer::sendPacket(std::span<ENetPeer* const> targets, ENetPacket* packet,
                             std::uint8_t channel) {
    bool queued = false;
    for (ENetPeer* target : targets) {
        if (enet_peer_send(target, channel, packet) == 0) {
            queued = true;
            markSent(target);
            ++counters_.messagesOut;
            counters_.bytesOut += packet->dataLength;
        }
    }
    // Each successful send holds a reference, and ENet frees the packet when the last is released.
    // If no peer accepted it, nobody else will free it.
    if (!queued) {
        enet_packet_destroy(packet);
    }
}

// Notes a peer that was sent something, so the queue check can look at those alone instead of
// every slot. The mark keeps a peer with many messages in the list only once.
void RelayServer::markSent(ENetPeer* target) {
    const auto slot = static_cast<std::size_t>(target - host_->peers);
    if (!sentMarks_[slot]) {
        sentMarks_[slot] = true;
        sentThisPass_.push_back(target);
    }
}

// Collects the ENet peers of a room's players, leaving out one actor, in an array of fixed size so
// that relaying a stream allocates nothing for it. Players beyond the array's size are skipped.
RelayServer::Audience RelayServer::peersOf(const RelayRoom& room, std::int32_t exceptActor) {
    Audience audience;
    for (const auto& player : room.players()) {
        if (player.actor == exceptActor || audience.count == audience.peers.size()) {
            continue;
        }
        if (const Peer* peer = peerOf(player.connection)) {
            audience.peers[audience.count++] = peer->enet;
        }
    }
    return audience;
}

// The low bits give the slot and the whole id must then match. If 12293 has gone and slot 5 now
// belongs to 16389, the lookup finds that newer peer, sees another id and returns null.
RelayServer::Peer* RelayServer::peerOf(std::uint32_t connection) {
    const std::size_t slot = connection & kSlotMask;
    Peer* peer = slot < peersBySlot_.size() ? peersBySlot_[slot] : nullptr;
    return peer != nullptr && peer->connection == connection ? peer : nullptr;
}

// Here the slot comes from the peer's place in ENet's array, so the pointer must belong to this
// host. The id ENet carries is compared in the same way.
RelayServer::Peer* RelayServer::peerOf(const ENetPeer* enet) {
    Peer* peer = peersBySlot_[static_cast<std::size_t>(enet - host_->peers)];
    return peer != nullptr && peer->connection == connectionOf(enet) ? peer : nullptr;
}

}  // namespace relay
