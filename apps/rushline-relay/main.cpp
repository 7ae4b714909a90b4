/*
 * Turns the command line, or a settings file, into one of three runs: a query that prints another
 * relay's figures, a cluster of worker threads, or a single relay server. main parses first, then
 * sets up logging and signals, opens the room directory and lends it to the cluster or the server.
 * Both run loops are given stopRequested, the flag that the signal handler sets. A run that starts
 * ends with status 0; a directory, start or query that fails gives 1, and a malformed query
 * address gives 2.
 */
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/core/Log.hpp"
#include "relay/LocalDirectory.hpp"
#include "relay/RedisDirectory.hpp"
#include "relay/RelayCluster.hpp"
#include "relay/RelayServer.hpp"
#include "relay/StatsQuery.hpp"

namespace {

// Atomic because a signal handler writes it while the rest of the program is running; a plain bool
// would give no guarantee that the change is seen.
std::atomic<bool> stopRequested{false};

// The first signal drains the relay; a second one ends it at once.
void requestStop(int) {
    // exchange returns the value from before the call, so the first signal reads false and only
    // sets the flag. SIGTERM and SIGINT share it: one of each counts as two signals.
    if (stopRequested.exchange(true)) {
        // _exit may be called from a signal handler, unlike exit, which would run destructors and
        // exit handlers in the middle of whatever was interrupted.
        _exit(0);
    }
}

constexpr const char* kSetUps = R"(
Set-ups:
  One machine, one core:   rushline-relay --port 7777
  One machine, all cores:  rushline-relay --port 7777 --workers 8
      A front on --port pairs players and hands each over to a worker thread that hosts the
      room, on ports from --worker-port up (0 picks free ones). The room directory stays in
      memory.
  Many machines:           rushline-relay --port 7777 --workers 8 --public-host relay1.example \
                             --directory redis://directory.example:6379
      Every relay lists its waiting rooms in Redis, so a player who reaches any front is paired
      with a waiting player on any relay. A relay that stops beating for 3 s is dropped from the
      directory. Run fronts alone with --workers 0 --front, or workers alone without --front.
  Figures:                 rushline-relay --query HOST:PORT
SIGTERM drains: no new rooms, rooms in play finish or are closed after --drain-seconds; a second
SIGTERM stops at once.)";

/// Splits "scheme://host:port", or "host:port" when `scheme` is empty; false when it is not of
/// that form.
bool parseAddress(std::string text, const std::string& scheme, std::string& host,
                  std::uint16_t& port) {
    if (!scheme.empty()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (text.rfind(scheme + "://", 0) != 0) {
            return false;
        }
        text = text.substr(scheme.size() + 3);
    }
    // The last colon separates the port; a colon in first place would mean an empty host and is
    // refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    // atoi gives 0 when no digits follow the colon, so "host:" and "host:abc" fail the range check
    // below.
    const int number = std::atoi(text.c_str() + colon + 1);
    if (number < 1 || number > 65535) {
        return false;
    }
    // The outputs are written only once everything has passed, so a caller's values are untouched
    // on failure. The range check also makes the cast to 16 bits lossless.
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(number);
    return true;
}

/// Prints the figures of the relay at `address`; the exit status.
int query(const std::string& address) {
    std::string host;
    std::uint16_t port = 0;
    if (!parseAddress(address, "", host, port)) {
        std::cerr << "--query takes HOST:PORT\n";
        return 2;
    }
    const auto figures = relay::queryStats(host, port, std::chrono::seconds(3));
    if (!figures) {
        std::cerr << "no answer from " << address << "\n";
        return 1;
    }
    std::cout << *figures << "\n";
    return 0;
}

/// The room directory named on the command line, or one in memory; null after a log line when
/// the named one cannot be reached.
std::unique_ptr<relay::RoomDirectory> openDirectory(const std::string& url) {
    if (url.empty()) {
        return std::make_unique<relay::LocalDirectory>();
    }
    std::string host;
    std::uint16_t port = 0;
    if (!parseAddress(url, "redis", host, port)) {
        engine::Log::error("relay: --directory takes redis://HOST:PORT, not " + url);
        return nullptr;
    }
    auto redis = std::make_unique<relay::RedisDirectory>(host, port);
    // Connecting before the directory is handed out lets main stop with status 1 instead of
    // starting a relay on a directory it cannot reach.
    if (!redis->connect()) {
        return nullptr;
    }
    return redis;
}

/// The journal's priority prefix of a line ("<3>" error, "<4>" warning, "<6>" info).
const char* journalPriority(engine::LogLevel level) {
    // Info leaves the switch for the shared return below, which also covers a value outside the
    // enumeration.
    switch (level) {
        case engine::LogLevel::Error:
            return "<3>";
        case engine::LogLevel::Warning:
            return "<4>";
        case engine::LogLevel::Info:
            break;
    }
    return "<6>";
}

/// A service's log goes to standard output, one flushed line at a time; under systemd, whose
/// journal stream is then named in JOURNAL_STREAM, each line carries its priority.
void logToStandardOutput() {
    // Only the variable's presence matters. It is read once and captured by value, so writing a
    // line does not look at the environment again.
    const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
    engine::Log::setEchoToStderr(false);
    engine::Log::addSink([journal](const engine::LogRecord& record) {
        std::cout << (journal ? journalPriority(record.level) : "") << record.text << std::endl;
    });
}

}  // namespace

int main(int argc, char** argv) {
    relay::RelaySettings settings;
    std::size_t workers = 0;
    std::uint16_t firstWorkerPort = 0;
    bool front = false;
    std::string directoryUrl;
    std::string queried;
    CLI::App app{"Rushline duel relay: hosts two-seat rooms for the online duel."};
    app.footer(kSetUps);
    app.set_config("--config", "", "settings file of NAME = VALUE lines (see relay.conf)");
    // A misspelt setting would otherwise fall back to its default without a word.
    app.allow_config_extras(CLI::config_extras_mode::error);
    app.add_option("--port", settings.port, "UDP port to listen on (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--bind", settings.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--public-host", settings.publicHost,
                   "host name or address clients reach this machine at")
        ->capture_default_str();
    app.add_option("--workers", workers,
                   "worker threads hosting rooms behind a front on --port (0: one relay)")
        ->capture_default_str();
    app.add_option("--worker-port", firstWorkerPort, "first worker port (0 picks free ones)")
        ->capture_default_str();
    app.add_flag("--front", front, "host no rooms: only pair players and hand them over");
    app.add_option("--directory", directoryUrl,
                   "room directory shared by many relays, as redis://HOST:PORT");
    app.add_option("--drain-seconds", settings.drainSeconds,
                   "how long a stopping relay serves the rooms in play")
        ->capture_default_str();
    app.add_option("--max-peers", settings.maxPeers,
                   "connections held at once (with --workers, shared by the workers)")
        ->capture_default_str();
    app.add_option("--max-rooms", settings.maxRooms, "rooms held at once, per relay")
        ->capture_default_str();
    app.add_option("--max-peers-per-address", settings.maxPeersPerAddress,
                   "connections one IP address may hold, per relay")
        ->capture_default_str();
    app.add_option("--max-rooms-per-address", settings.maxRoomsPerAddress,
                   "rooms one IP address may hold, per relay")
        ->capture_default_str();
    app.add_option("--seats", settings.seatsPerRoom, "players per room at most")
        ->capture_default_str();
    app.add_option("--messages-per-second", settings.messagesPerSecond,
                   "messages a peer may send per second")
        ->capture_default_str();
    app.add_option("--bytes-per-second", settings.bytesPerSecond,
                   "bytes a peer may send per second")
        ->capture_default_str();
    app.add_option("--max-queued-bytes-per-peer", settings.maxQueuedBytesPerPeer,
                   "bytes held for one peer before it is disconnected as not reading")
        ->capture_default_str();
    app.add_option("--max-car-speed", settings.maxCarSpeed,
                   "metres per second above which a position jump is flagged")
        ->capture_default_str();
    app.add_option("--stats-interval", settings.statsIntervalSeconds,
                   "seconds between counter lines")
        ->capture_default_str();
    app.add_option("--query", queried, "print the figures of the relay at HOST:PORT and exit");
    // Fills the variables bound above. On a parse error or --help the macro itself returns from
    // main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);
    // Answered before the log sink is added and the signals are taken over, so standard output
    // carries just the figures and Ctrl-C keeps its usual effect.
    if (!queried.empty()) {
        return query(queried);
    }
    // Has to come before openDirectory, whose error lines would otherwise miss standard output.
    logToStandardOutput();

    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    // Declared before the cluster and the server, which borrow it, so that it is destroyed after
    // them.
    const auto directory = openDirectory(directoryUrl);
    if (!directory) {
        return 1;
    }
    if (workers > 0) {
        relay::RelayCluster cluster(settings, workers, firstWorkerPort, *directory);
        if (!cluster.start()) {
            return 1;
        }
        cluster.run(stopRequested);
        return 0;
    }
    // Only the single relay reads --front; it still listens and uses the directory, but hosts no
    // rooms itself.
    settings.hostsRooms = !front;
    relay::RelayServer server(settings, directory.get());
    if (!server.start()) {
        return 1;
    }
    server.run(stopRequested);
    return 0;
}
