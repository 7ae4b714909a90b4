/*
 * Simulates many players on one socket, each a car with its own `WireConnection`, and takes them
 * from handshake to a seat in a room. `seatAll` runs first and drives the whole exchange;
 * afterwards `sendState` and repeated `pump` calls carry the traffic, and `leave` ends it.
 * Incoming datagrams are matched to a car by peer id, stream events go straight to the caller, and
 * other messages wait in `arrived_` for `handle`. Whatever queues output puts its car on `dirty_`,
 * and `flush` sends for the cars listed there.
 */
#include "bench/relay/WireGenerator.hpp"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <thread>

#include "platform/netplay/protocol/Codec.hpp"

namespace net = platform::netplay;
using Clock = std::chrono::steady_clock;

namespace relay_load {

namespace {

// Players arrive a few at a time, as they would, rather than as one flood of handshakes that a
// relay rightly refuses.
constexpr std::size_t kHandshakesAtOnce = 16;
// A resend can thus go out somewhat later than the connection's own limit of 500 ms.
constexpr WireConnection::Millis kResendCheckEvery = 100;
constexpr std::size_t kMostPerPump = 4096;
// A player who found no open room asks again a moment later, well inside the relay's message
// rate, which kicks a client that asks without pause.
constexpr WireConnection::Millis kRetryJoinAfter = 100;

// Port and address are stored in network byte order, as the socket API expects.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Both sides are in network byte order, so they compare without conversion.
bool sameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

WireGenerator::WireGenerator(std::uint16_t port, std::size_t cars, std::string name)
    : relay_(loopback(port)), name_(std::move(name)), random_(std::random_device{}()) {
    const auto channels = static_cast<std::uint8_t>(net::kChannelCount);
    // The relay addresses a car by its index, which ENet's 12-bit peer id must hold.
    const std::size_t count = std::min<std::size_t>(cars, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    cars_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        cars_.emplace_back(channels);
    }
    // Filled from the highest index down, because `connectSome` takes from the back and so starts
    // with car 0. Testing before the decrement lets the unsigned index reach 0 without wrapping.
    for (std::size_t i = count; i-- > 0;) {
        toConnect_.push_back(i);
    }
}

WireGenerator::~WireGenerator() = default;

// Milliseconds since `epoch_`, cut to 32 bits; the count wraps after about 49 days.
WireConnection::Millis WireGenerator::now() const {
    return static_cast<WireConnection::Millis>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count());
}

// Ends when every car has been seated, the deadline passes or the socket is no longer valid, and
// returns how many got a seat. `between` runs once per round, after the new connects are sent and
// before answers are read.
std::size_t WireGenerator::seatAll(Clock::time_point deadline,
                                   const std::function<void()>& between) {
    const OnState ignore = [](const net::StreamEvent&, const timespec&) {};
    while (seated_ < cars_.size() && Clock::now() < deadline && socket_.valid()) {
        connectSome();
        flush();
        between();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        pump(ignore);
        // Behind a front an odd car may find every waiting room claimed by others for a moment.
        const auto time = now();
        for (std::size_t car = 0; car < cars_.size(); ++car) {
            Car& c = cars_[car];
            // Zero means no retry is pending. It is cleared before sending, so that another
            // refusal can set a new time.
            if (c.retryJoinAt != 0 && time >= c.retryJoinAt) {
                c.retryJoinAt = 0;
                send(car, net::JoinRandomRoom{});
            }
        }
    }
    // Joins retried in the last round were queued after `pump` had flushed, so they would
    // otherwise remain unsent.
    flush();
    return seated_;
}

void WireGenerator::connectSome() {
    while (handshaking_ < kHandshakesAtOnce && !toConnect_.empty()) {
        const std::size_t car = toConnect_.back();
        toConnect_.pop_back();
        // A car that starts over may still hold the address of a worker it was sent to, so it is
        // pointed back at the front.
        cars_[car].relay = relay_;
        cars_[car].handshaking = true;
        ++handshaking_;
        connect(car);
    }
}

// The car's index becomes its local id, which is how `takeDatagram` finds it again. A fresh random
// connect id lets the connection tell a late answer to an earlier attempt from the current one.
void WireGenerator::connect(std::size_t car) {
    cars_[car].connection.connect(static_cast<std::uint16_t>(car),
                                  static_cast<std::uint32_t>(random_()), now());
    markDirty(car);
}

void WireGenerator::sendState(std::size_t car, std::int32_t stamp) {
    Car& c = cars_[car];
    // An actor of 0 means the car has no seat yet.
    if (c.actor == 0 || c.connection.state() != WireConnection::State::Connected) {
        return;
    }
    // The same view id that `handle` announced in Instantiate when the car joined.
    send(car, net::StreamUpdate{c.actor * net::kViewIdsPerActor + 1,
                                c.sequence++,
                                {net::Vec3{}, net::Quat{}, net::Vec3{}, stamp}});
}

void WireGenerator::pump(const OnState& onState) {
    socket_.receive(
        [&](const sockaddr_in& from, std::span<const std::uint8_t> datagram,
            const timespec& arrived) { takeDatagram(from, datagram, arrived, onState); },
        kMostPerPump);
    // Handled after the receive so that a hand-off may start a new connection.
    for (auto& [car, message] : arrived_) {
        handle(car, message);
    }
    arrived_.clear();
    resendDue();
    flush();
}

void WireGenerator::takeDatagram(const sockaddr_in& from, std::span<const std::uint8_t> datagram,
                                 const timespec& arrived, const OnState& onState) {
    WireReader reader(datagram);
    if (!reader.valid() || reader.peerId() >= cars_.size()) {
        return;
    }
    const std::size_t car = reader.peerId();
    Car& c = cars_[car];
    // A relay the car has left may still send to its id.
    if (!sameAddress(from, c.relay)) {
        return;
    }
    // The connection reports no events of its own, so a change is found by comparing its state
    // before and after.
    const auto before = c.connection.state();
    c.connection.receive(reader, now(), [&](std::uint8_t, std::span<const std::uint8_t> data) {
        auto decoded = net::decode(data);
        if (!decoded.message) {
            return;
        }
        // Stream events are passed on at once, together with the datagram's arrival time, without
        // waiting for the rest of the batch.
        if (const auto* state = std::get_if<net::StreamEvent>(&*decoded.message)) {
            onState(*state, arrived);
        } else {
            arrived_.emplace_back(car, std::move(*decoded.message));
        }
    });
    const auto after = c.connection.state();
    if (c.connection.hasQueued()) {
        markDirty(car);
    }
    if (before != WireConnection::State::Connected && after == WireConnection::State::Connected) {
        onConnected(car);
    } else if (before != WireConnection::State::Closed && after == WireConnection::State::Closed) {
        onClosed(car);
    }
}

// Runs for the front and again for a worker after a hand-off. A hand-off takes no handshake slot,
// hence the check before the count is lowered.
void WireGenerator::onConnected(std::size_t car) {
    Car& c = cars_[car];
    if (c.handshaking) {
        c.handshaking = false;
        --handshaking_;
    }
    send(car, net::Hello{"rushline", "v1", ""});
}

// Called when the relay closes a connection or it times out, not when the car itself leaves. The
// order of the tests matters: a car in its first handshake gives its slot back, since sixteen
// slots never returned would stop `connectSome` for good.
void WireGenerator::onClosed(std::size_t car) {
    Car& c = cars_[car];
    if (c.handshaking) {
        // Refused or timed out before it got in: the player tries again.
        c.handshaking = false;
        --handshaking_;
        toConnect_.push_back(car);
    } else if (c.handOver) {
        // The relay it was handed over to had no slot for a moment.
        connect(car);
    } else if (c.actor != 0) {
        // A seated car is only counted here; it does not reconnect, and `seated_` keeps including
        // it.
        ++dropped_;
    } else {
        // Dropped before it got a seat: the player starts over at the front.
        c.welcomed = false;
        c.retryJoinAt = 0;
        toConnect_.push_back(car);
    }
}

void WireGenerator::handle(std::size_t car, const net::Message& message) {
    Car& c = cars_[car];
    if (const auto* redirect = std::get_if<net::Redirect>(&message)) {
        // Without a room name the car opens its own room on the worker; with one it joins that
        // room. The request is kept until the worker's Welcome arrives, so it survives a failed
        // connect.
        if (redirect->roomName.empty()) {
            c.handOver = roomFor(car);
        } else {
            c.handOver = net::JoinRoom{redirect->roomName, {}};
        }
        sockaddr_in worker{};
        worker.sin_family = AF_INET;
        worker.sin_port = htons(static_cast<std::uint16_t>(redirect->port));
        // Accepts only a numeric IPv4 address; a host name is not resolved.
        if (inet_pton(AF_INET, redirect->host.c_str(), &worker.sin_addr) != 1) {
            return;
        }
        c.connection.disconnectNow();
        markDirty(car);
        // The goodbye leaves for the front before the car's id speaks to the worker.
        flush();
        // Changed only after the flush, because `flush` sends to whatever address `c.relay` holds
        // at that moment, and `connect` discards what is still queued.
        c.relay = worker;
        connect(car);
        return;
    }
    if (std::holds_alternative<net::JoinRandomFailed>(message)) {
        // The clock can wrap so that the sum is 0, which would read as no retry pending; the
        // minimum of 1 prevents that.
        c.retryJoinAt = std::max<WireConnection::Millis>(1, now() + kRetryJoinAfter);
        return;
    }
    // This Welcome comes from the worker, so the stored request goes out in place of the usual
    // pairing below.
    if (std::holds_alternative<net::Welcome>(message) && c.handOver) {
        send(car, *c.handOver);
        c.handOver.reset();
        return;
    }
    if (std::holds_alternative<net::Welcome>(message)) {
        c.welcomed = true;
        // Cars work in pairs: the even one creates a room, and the odd one asks for a random room
        // once its partner is seated.
        if (car % 2 == 1) {
            joinWhenReady(car);
        } else {
            send(car, roomFor(car));
        }
    } else if (const auto* joined = std::get_if<net::RoomJoined>(&message)) {
        c.actor = joined->localActor;
        ++seated_;
        send(car,
             net::Instantiate{"Car", {joined->localActor * net::kViewIdsPerActor + 1}, {}, {}, {}});
        if (car % 2 == 0) {
            joinWhenReady(car + 1);
        }
    }
}

// Called from both sides of a pair, so the later event triggers the join. If car 1 is welcomed
// before car 0 has its seat, nothing happens until car 0 joins and calls this with 1. The range
// check covers a last even car without a partner.
void WireGenerator::joinWhenReady(std::size_t odd) {
    if (odd < cars_.size() && cars_[odd].welcomed && cars_[odd - 1].actor != 0 &&
        cars_[odd].actor == 0) {
        send(odd, net::JoinRandomRoom{});
    }
}

// The index keeps names distinct within one generator: with the name "load", car 4 gets "load-4".
net::CreateRoom WireGenerator::roomFor(std::size_t car) const {
    return net::CreateRoom{name_ + "-" + std::to_string(car), 2, true, true, {}, {}};
}

void WireGenerator::send(std::size_t car, const net::Message& message) {
    const auto bytes = net::encode(message);
    Car& c = cars_[car];
    // A lost state update is not resent, while every other message is repeated until acknowledged.
    if (std::holds_alternative<net::StreamUpdate>(message)) {
        c.connection.sendUnreliable(net::kStreamChannel, bytes);
    } else {
        c.connection.sendReliable(net::kReliableChannel, bytes, now());
    }
    markDirty(car);
}

// The flag keeps a car from being listed twice, however many messages it queues between flushes.
void WireGenerator::markDirty(std::size_t car) {
    if (!cars_[car].dirty) {
        cars_[car].dirty = true;
        dirty_.push_back(car);
    }
}

void WireGenerator::resendDue() {
    const auto time = now();
    if (time - lastResendCheck_ < kResendCheckEvery) {
        return;
    }
    lastResendCheck_ = time;
    for (std::size_t car = 0; car < cars_.size(); ++car) {
        Car& c = cars_[car];
        // With nothing outstanding there is nothing to resend or time out.
        if (c.connection.unacknowledged() == 0) {
            continue;
        }
        const auto before = c.connection.state();
        c.connection.resendDue(time);
        markDirty(car);
        if (before != WireConnection::State::Closed &&
            c.connection.state() == WireConnection::State::Closed) {
            // May start a new connection for the car at once; its connect command then leaves with
            // the flush that ends `pump`.
            onClosed(car);
        }
    }
}

void WireGenerator::flush() {
    const auto time = now();
    for (const std::size_t car : dirty_) {
        Car& c = cars_[car];
        c.dirty = false;
        c.connection.flush(time, [&](std::span<const std::uint8_t> datagram) {
            socket_.queue(c.relay, datagram);
        });
    }
    dirty_.clear();
    socket_.flush();
}

// Bypasses `onClosed`, so the cars are neither queued to connect again nor counted as dropped. The
// flush is needed because `disconnectNow` only queues the goodbye.
void WireGenerator::leave() {
    for (std::size_t car = 0; car < cars_.size(); ++car) {
        if (cars_[car].connection.state() != WireConnection::State::Closed) {
            cars_[car].connection.disconnectNow();
            markDirty(car);
        }
    }
    flush();
}

}  // namespace relay_load
