#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>

#include "engine/core/Log.hpp"
#include "relay/RelayServer.hpp"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    relay::RelaySettings settings;
    CLI::App app{"Rushline duel relay: hosts two-seat rooms for the online duel."};
    app.add_option("--port", settings.port, "UDP port to listen on (0 picks a free one)")
        ->capture_default_str();
    app.add_option("--bind", settings.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--max-peers", settings.maxPeers, "connections held at once")
        ->capture_default_str();
    app.add_option("--max-rooms", settings.maxRooms, "rooms held at once")->capture_default_str();
    app.add_option("--seats", settings.seatsPerRoom, "players per room at most")
        ->capture_default_str();
    app.add_option("--messages-per-second", settings.messagesPerSecond,
                   "messages a peer may send per second")
        ->capture_default_str();
    app.add_option("--bytes-per-second", settings.bytesPerSecond,
                   "bytes a peer may send per second")
        ->capture_default_str();
    app.add_option("--max-car-speed", settings.maxCarSpeed,
                   "metres per second above which a position jump is flagged")
        ->capture_default_str();
    app.add_option("--stats-interval", settings.statsIntervalSeconds,
                   "seconds between counter lines")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    relay::RelayServer server(settings);
    if (!server.start()) {
        return 1;
    }
    server.run(stopRequested);
    return 0;
}
