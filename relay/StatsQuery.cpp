/*
 * Runs a short-lived ENet client that connects to a relay, asks for its figures and waits for the
 * text. One loop drives the exchange: the connect event triggers the two requests, a received
 * report ends the wait, and a disconnect or the deadline ends it with no answer.
 */
#include "relay/StatsQuery.hpp"

#include <enet/enet.h>

#include <memory>

#include "platform/netplay/protocol/Codec.hpp"

namespace relay {
namespace {

namespace net = platform::netplay;

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};

void send(ENetPeer* peer, const net::Message& message) {
    const auto bytes = net::encode(message);
    // Without ENET_PACKET_FLAG_NO_ALLOCATE ENet copies the bytes, so the local buffer may go when
    // this returns.
    enet_peer_send(peer, net::kReliableChannel,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

}  // namespace

std::optional<std::string> queryStats(const std::string& host, std::uint16_t port,
                                      std::chrono::milliseconds timeout) {
    if (enet_initialize() != 0) {
        return std::nullopt;
    }
    std::unique_ptr<ENetHost, HostDeleter> client(
        enet_host_create(nullptr, 1, net::kChannelCount, 0, 0));
    ENetAddress address{};
    if (!client || enet_address_set_host(&address, host.c_str()) != 0) {
        return std::nullopt;
    }
    address.port = port;
    ENetPeer* peer = enet_host_connect(client.get(), &address, net::kChannelCount, 0);
    if (peer == nullptr) {
        return std::nullopt;
    }
    // The clock starts after the host name lookup, which blocks and is not counted in the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<std::string> answer;
    ENetEvent event;
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        // Short waits of 10 ms let the loop notice the deadline on a silent connection.
        if (enet_host_service(client.get(), &event, 10) <= 0) {
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            send(peer, net::Hello{"rushline-monitor", "stats", ""});
            send(peer, net::QueryStats{});
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const auto decoded = net::decode({event.packet->data, event.packet->dataLength});
            if (decoded.message) {
                if (const auto* report = std::get_if<net::StatsReport>(&*decoded.message)) {
                    answer = report->text;
                }
            }
            // A received packet belongs to the receiver, whatever it decoded to.
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            break;
        }
    }
    // Has to come before `client` goes out of scope and destroys the host that owns the peer.
    enet_peer_disconnect_now(peer, 0);
    return answer;
}

}  // namespace relay
