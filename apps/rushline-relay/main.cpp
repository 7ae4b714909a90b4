#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "engine/core/Log.hpp"
#include "relay/RelayServer.hpp"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested.store(true);
}

/// The journal's priority prefix of a line ("<3>" error, "<4>" warning, "<6>" info).
const char* journalPriority(engine::LogLevel level) {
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
    const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
    engine::Log::setEchoToStderr(false);
    engine::Log::addSink([journal](const engine::LogRecord& record) {
        std::cout << (journal ? journalPriority(record.level) : "") << record.text << std::endl;
    });
}

}  // namespace

int main(int argc, char** argv) {
    relay::RelaySettings settings;
    CLI::App app{"Rushline duel relay: hosts two-seat rooms for the online duel."};
    app.set_config("--config", "", "settings file of NAME = VALUE lines (see relay.conf)");
    // A misspelt setting would otherwise fall back to its default without a word.
    app.allow_config_extras(CLI::config_extras_mode::error);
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
    logToStandardOutput();

    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    relay::RelayServer server(settings);
    if (!server.start()) {
        return 1;
    }
    server.run(stopRequested);
    return 0;
}
