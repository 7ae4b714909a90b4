#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/relay/WireConnection.hpp"
#include "bench/relay/WireSocket.hpp"
#include "platform/netplay/protocol/Messages.hpp"

namespace relay_load {

/// Duel cars that play the game's client against a relay from one thread and one socket,
/// speaking ENet's wire protocol themselves: each car greets, an even car opens a room, the next
/// joins one at random, and both follow a front's hand-off to the relay that hosts their room.
/// Far cheaper per car than an ENet host, whose every pass walks all its peers.
class WireGenerator {
public:
    /// An opponent's state and when its datagram reached the socket (CLOCK_REALTIME).
    using OnState =
        std::function<void(const platform::netplay::StreamEvent&, const timespec& arrived)>;

    /// `cars` cars reaching the relay at 127.0.0.1:`port`; `name` keeps this generator's room
    /// names apart from another's.
    WireGenerator(std::uint16_t port, std::size_t cars, std::string name);
    ~WireGenerator();
    WireGenerator(const WireGenerator&) = delete;
    WireGenerator& operator=(const WireGenerator&) = delete;

    /// Connects and seats every car, a few handshakes at a time as players arrive, calling
    /// `between` after each round (a test services an in-process relay there). Returns how many
    /// cars are seated by `deadline`.
    std::size_t seatAll(std::chrono::steady_clock::time_point deadline,
                        const std::function<void()>& between);
    /// Sends a seated car's next state, its last value `stamp`.
    void sendState(std::size_t car, std::int32_t stamp);
    /// Takes in what has arrived, answering the relay as its client would; `onState` gets each
    /// opponent's state relayed to a car.
    void pump(const OnState& onState);
    /// Sends what was queued since the last flush.
    void flush();
    /// Every car leaves at once, as a closing client does.
    void leave();

    [[nodiscard]] int fd() const { return socket_.fd(); }
    [[nodiscard]] std::size_t cars() const { return cars_.size(); }
    [[nodiscard]] std::size_t seated() const { return seated_; }
    /// Seated cars whose connection the relay ended or that timed out.
    [[nodiscard]] std::size_t dropped() const { return dropped_; }
    [[nodiscard]] std::uint64_t sendsRefused() const { return socket_.sendsRefused(); }

private:
    struct Car {
        explicit Car(std::uint8_t channels) : connection(channels) {}
        WireConnection connection;
        sockaddr_in relay{};
        bool handshaking = false;
        bool welcomed = false;
        std::int32_t actor = 0;
        /// What the car asks for again once the relay it was handed over to welcomes it.
        std::optional<platform::netplay::Message> handOver;
        /// When a car that found no open room asks again; 0 while it does not wait to.
        WireConnection::Millis retryJoinAt = 0;
        std::int32_t sequence = 0;
        bool dirty = false;
    };

    void connectSome();
    void connect(std::size_t car);
    void takeDatagram(const sockaddr_in& from, std::span<const std::uint8_t> datagram,
                      const timespec& arrived, const OnState& onState);
    void onConnected(std::size_t car);
    void onClosed(std::size_t car);
    void handle(std::size_t car, const platform::netplay::Message& message);
    void joinWhenReady(std::size_t odd);
    void send(std::size_t car, const platform::netplay::Message& message);
    void markDirty(std::size_t car);
    void resendDue();
    [[nodiscard]] platform::netplay::CreateRoom roomFor(std::size_t car) const;
    [[nodiscard]] WireConnection::Millis now() const;

    WireSocket socket_;
    sockaddr_in relay_{};
    std::string name_;
    std::vector<Car> cars_;
    std::vector<std::size_t> toConnect_;
    std::size_t handshaking_ = 0;
    std::size_t seated_ = 0;
    std::size_t dropped_ = 0;
    std::vector<std::size_t> dirty_;
    std::vector<std::pair<std::size_t, platform::netplay::Message>> arrived_;
    std::mt19937 random_;
    std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    WireConnection::Millis lastResendCheck_ = 0;
};

}  // namespace relay_load
