/*
 * Wraps one ENet client connection: messages are encoded and sent out at once, while arrivals are
 * decoded and kept only when the test calls service(). The constructor merely queues the connect,
 * so service() has to run before connected() can turn true.
 */
#include "RawPeer.hpp"

#include <enet/enet.h>

#include "platform/netplay/protocol/Codec.hpp"

namespace net = platform::netplay;

void RawPeer::HostDeleter::operator()(ENetHost* host) const {
    enet_host_destroy(host);
}

RawPeer::RawPeer(std::uint16_t relayPort, const char* localHost) {
    ENetAddress local{};
    if (localHost != nullptr) {
        enet_address_set_host_ip(&local, localHost);
    }
    host_.reset(
        enet_host_create(localHost != nullptr ? &local : nullptr, 1, net::kChannelCount, 0, 0));
    // ENet refuses larger packets, both sent and received, on this host.
    host_->maximumPacketSize = net::kMaxRoomJoinedMessageBytes;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = relayPort;
    peer_ = enet_host_connect(host_.get(), &address, net::kChannelCount, 0);
}

RawPeer::~RawPeer() {
    // host_ still exists in this body, so peer_ is valid; the relay hears of the leave now instead
    // of waiting for a timeout.
    if (connected_ && !disconnected_) {
        enet_peer_disconnect_now(peer_, 0);
    }
}

void RawPeer::send(const net::Message& message) {
    const bool stream = std::holds_alternative<net::StreamUpdate>(message);
    sendBytes(net::encode(message), stream ? net::kStreamChannel : net::kReliableChannel);
}

void RawPeer::sendBytes(const net::Bytes& bytes, std::uint8_t channel) {
    const enet_uint32 flags =
        channel == net::kStreamChannel ? 0U : static_cast<enet_uint32>(ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(peer_, channel, enet_packet_create(bytes.data(), bytes.size(), flags));
    // Sends without reading, so a peer that stopped reading can still send.
    enet_host_flush(host_.get());
}

void RawPeer::service() {
    // ENet reads and acknowledges inside enet_host_service(), so skipping it silences both.
    if (!reading_) {
        return;
    }
    ENetEvent event;
    while (enet_host_service(host_.get(), &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            connected_ = true;
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected_ = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            auto decoded = net::decode({event.packet->data, event.packet->dataLength});
            if (decoded.message) {
                received_.push_back(std::move(*decoded.message));
            }
            enet_packet_destroy(event.packet);
        }
    }
}
