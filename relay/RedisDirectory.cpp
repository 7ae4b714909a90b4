#include "relay/RedisDirectory.hpp"

#include <hiredis/hiredis.h>

#include <random>
#include <vector>

#include "engine/core/Log.hpp"

namespace relay {
namespace {

const std::string kRelays = "rushline:relays";

std::string aliveKey(const std::string& relay) {
    return "rushline:relay:" + relay;
}

std::string handedKey(const std::string& relay) {
    return "rushline:handed:" + relay;
}

std::string waitingKey(const std::string& game) {
    return "rushline:waiting:" + game;
}

// Room names and relay addresses hold no line breaks, so one joins them unambiguously.
std::string entryOf(const ListedRoom& room) {
    return room.name + "\n" + room.relay;
}

std::optional<ListedRoom> roomOf(const std::string& entry) {
    const auto split = entry.find('\n');
    if (split == std::string::npos) {
        return std::nullopt;
    }
    return ListedRoom{entry.substr(0, split), entry.substr(split + 1)};
}

// A room handed to a relay counts for it this long on top of its beat, as in the local directory:
// a burst of hand-offs before the relay beats again would otherwise all go to the one that looked
// least loaded. The hand-offs are kept apart from the beat's count, which each beat overwrites.
constexpr int kHandOverMilliseconds = 1000;

// Picks the least loaded live relay and records the hand-off in one step on the server, so fronts
// on several machines see each other's hand-offs at once, timed by the server's one clock. Relays
// whose liveness key ran out are dropped on the way. ARGV: the relay to skip, the hand-over time
// in milliseconds, a token that keeps this hand-off's entry apart from any other's.
constexpr const char* kLeastLoadedScript = R"(
local clock = redis.call('TIME')
local now = tonumber(clock[1]) * 1000000 + tonumber(clock[2])
local window = tonumber(ARGV[2]) * 1000
local relays = redis.call('ZRANGE', 'rushline:relays', 0, -1, 'WITHSCORES')
local best, fewest = nil, nil
for i = 1, #relays, 2 do
  local relay = relays[i]
  if relay ~= ARGV[1] then
    if redis.call('EXISTS', 'rushline:relay:' .. relay) == 1 then
      local handed = 'rushline:handed:' .. relay
      redis.call('ZREMRANGEBYSCORE', handed, '-inf', now - window)
      local load = tonumber(relays[i + 1]) + redis.call('ZCARD', handed)
      if fewest == nil or load < fewest then
        best, fewest = relay, load
      end
    else
      redis.call('ZREM', 'rushline:relays', relay)
    end
  end
end
if best then
  local handed = 'rushline:handed:' .. best
  redis.call('ZADD', handed, now, now .. ':' .. ARGV[3])
  redis.call('PEXPIRE', handed, 2 * tonumber(ARGV[2]))
end
return best
)";

constexpr timeval kConnectTimeout{1, 0};
constexpr timeval kCommandTimeout{0, 500'000};

}  // namespace

void RedisDirectory::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

void RedisDirectory::ContextDeleter::operator()(redisContext* context) const {
    redisFree(context);
}

RedisDirectory::RedisDirectory(std::string host, std::uint16_t port,
                               std::chrono::seconds relayTimeout)
    : host_(std::move(host)), port_(port), relayTimeout_(relayTimeout) {}

RedisDirectory::~RedisDirectory() = default;

bool RedisDirectory::connect() {
    const std::lock_guard lock(mutex_);
    return ensureConnected();
}

bool RedisDirectory::ensureConnected() {
    if (context_) {
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < nextAttempt_) {
        return false;
    }
    nextAttempt_ = now + std::chrono::seconds(1);
    context_.reset(redisConnectWithTimeout(host_.c_str(), port_, kConnectTimeout));
    if (!context_ || context_->err != 0) {
        if (!reported_) {
            engine::Log::error("relay: room directory at redis://" + host_ + ":" +
                               std::to_string(port_) +
                               " unreachable: " + (context_ ? context_->errstr : "out of memory"));
            reported_ = true;
        }
        context_.reset();
        return false;
    }
    (void)redisSetTimeout(context_.get(), kCommandTimeout);
    engine::Log::info("relay: room directory at redis://" + host_ + ":" + std::to_string(port_));
    reported_ = false;
    return true;
}

RedisDirectory::Reply RedisDirectory::command(std::initializer_list<std::string> arguments) {
    if (!ensureConnected()) {
        return nullptr;
    }
    std::vector<const char*> words;
    std::vector<std::size_t> lengths;
    for (const auto& argument : arguments) {
        words.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    Reply reply(static_cast<redisReply*>(redisCommandArgv(
        context_.get(), static_cast<int>(words.size()), words.data(), lengths.data())));
    if (!reply) {
        engine::Log::error(std::string("relay: room directory connection lost: ") +
                           context_->errstr);
        reported_ = true;
        context_.reset();
        return nullptr;
    }
    if (reply->type == REDIS_REPLY_ERROR) {
        engine::Log::error("relay: room directory refused " + *arguments.begin() + ": " +
                           std::string(reply->str, reply->len));
        return nullptr;
    }
    return reply;
}

bool RedisDirectory::alive(const std::string& relay) {
    const Reply reply = command({"EXISTS", aliveKey(relay)});
    return reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

void RedisDirectory::heartbeat(const std::string& relay, std::size_t rooms, bool takesRooms) {
    const std::lock_guard lock(mutex_);
    (void)command({"SET", aliveKey(relay), std::to_string(rooms), "EX",
                   std::to_string(relayTimeout_.count())});
    if (takesRooms) {
        (void)command({"ZADD", kRelays, std::to_string(rooms), relay});
    } else {
        (void)command({"ZREM", kRelays, relay});
    }
}

void RedisDirectory::retire(const std::string& relay) {
    const std::lock_guard lock(mutex_);
    (void)command({"DEL", aliveKey(relay), handedKey(relay)});
    (void)command({"ZREM", kRelays, relay});
}

std::optional<std::string> RedisDirectory::leastLoaded(const std::string& except) {
    const std::lock_guard lock(mutex_);
    const Reply reply =
        command({"EVAL", kLeastLoadedScript, "0", except, std::to_string(kHandOverMilliseconds),
                 std::to_string(handOverTokens_())});
    if (!reply || reply->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    return std::string(reply->str, reply->len);
}

void RedisDirectory::offer(const std::string& game, const ListedRoom& room) {
    const std::lock_guard lock(mutex_);
    (void)command({"SADD", waitingKey(game), entryOf(room)});
}

void RedisDirectory::withdraw(const std::string& game, const ListedRoom& room) {
    const std::lock_guard lock(mutex_);
    (void)command({"SREM", waitingKey(game), entryOf(room)});
}

std::optional<ListedRoom> RedisDirectory::claim(const std::string& game) {
    const std::lock_guard lock(mutex_);
    // SPOP takes a random member atomically; entries of dead relays are dropped on the way.
    for (;;) {
        const Reply reply = command({"SPOP", waitingKey(game)});
        if (!reply || reply->type != REDIS_REPLY_STRING) {
            return std::nullopt;
        }
        auto room = roomOf(std::string(reply->str, reply->len));
        if (room && alive(room->relay)) {
            return room;
        }
    }
}

}  // namespace relay
