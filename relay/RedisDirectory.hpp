#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "relay/RoomDirectory.hpp"

struct redisContext;
struct redisReply;

namespace relay {

/// The room directory kept in Redis, shared by the relays of many machines. A relay's liveness is
/// a key that expires unless its heartbeat renews it, so a relay that dies drops out by itself and
/// its waiting rooms are discarded when a claim meets them. A lost connection is logged once and
/// retried at most once a second; meanwhile the directory lists nothing and claims find nothing.
class RedisDirectory final : public RoomDirectory {
public:
    /// A directory on the Redis server at host:port; it connects on first use.
    RedisDirectory(std::string host, std::uint16_t port,
                   std::chrono::seconds relayTimeout = std::chrono::seconds(3));
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    /// Connects now; false, with a log line, when the server cannot be reached.
    [[nodiscard]] bool connect();

    void heartbeat(const std::string& relay, std::size_t rooms, bool takesRooms) override;
    void retire(const std::string& relay) override;
    /// Counts the rooms any front handed out lately too, so a burst of new rooms spreads out.
    [[nodiscard]] std::optional<std::string> leastLoaded(const std::string& except) override;
    void offer(const std::string& game, const ListedRoom& room) override;
    void withdraw(const std::string& game, const ListedRoom& room) override;
    [[nodiscard]] std::optional<ListedRoom> claim(const std::string& game) override;

private:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    struct ContextDeleter {
        void operator()(redisContext* context) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    /// Runs one command with its arguments passed as binary-safe strings; null when the server is
    /// out of reach.
    Reply command(std::initializer_list<std::string> arguments);
    [[nodiscard]] bool ensureConnected();
    [[nodiscard]] bool alive(const std::string& relay);

    std::mutex mutex_;
    std::string host_;
    std::uint16_t port_;
    std::chrono::seconds relayTimeout_;
    std::unique_ptr<redisContext, ContextDeleter> context_;
    std::chrono::steady_clock::time_point nextAttempt_;
    bool reported_ = false;
    std::mt19937_64 handOverTokens_{std::random_device{}()};
};

}  // namespace relay
