#include "relay/RelayCluster.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <thread>

namespace relay {

namespace {

// Slots beyond a worker's share: handshakes in flight and rooms that a moment's spread put on
// one worker more than on another.
constexpr std::size_t kSpareWorkerPeers = 16;

/// The peer slots one worker's host gets. New rooms go to the least loaded worker, so each holds
/// about its share of the players; sizing its host to that keeps ENet's walk over every slot,
/// which each pass makes, as short as the worker's own load.
std::size_t workerPeers(std::size_t peers, std::size_t workers) {
    const std::size_t share = (peers + workers - 1) / workers;
    return std::min<std::size_t>(
        {peers, share + share / 4 + kSpareWorkerPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID});
}

}  // namespace

RelayCluster::RelayCluster(const RelaySettings& settings, std::size_t workers,
                           std::uint16_t firstWorkerPort, RoomDirectory& directory) {
    RelaySettings frontSettings = settings;
    frontSettings.hostsRooms = false;
    // Players stay on the front only until it hands them over, so one host's most slots serve.
    frontSettings.maxPeers =
        std::min<std::size_t>(settings.maxPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    front_ = std::make_unique<RelayServer>(frontSettings, &directory);
    for (std::size_t i = 0; i < workers; ++i) {
        RelaySettings workerSettings = settings;
        workerSettings.hostsRooms = true;
        workerSettings.maxPeers = workerPeers(settings.maxPeers, workers);
        workerSettings.port =
            firstWorkerPort == 0 ? 0 : static_cast<std::uint16_t>(firstWorkerPort + i);
        workers_.push_back(std::make_unique<RelayServer>(workerSettings, &directory));
    }
    front_->setStatsReport([this] { return report(); });
}

RelayCluster::~RelayCluster() = default;

bool RelayCluster::start() {
    for (auto& worker : workers_) {
        if (!worker->start()) {
            return false;
        }
    }
    return front_->start();
}

void RelayCluster::run(const std::atomic<bool>& stopRequested) {
    std::vector<std::thread> threads;
    for (auto& worker : workers_) {
        threads.emplace_back([&worker, &stopRequested] { worker->run(stopRequested); });
    }
    front_->run(stopRequested);
    for (auto& thread : threads) {
        thread.join();
    }
}

std::uint16_t RelayCluster::port() const {
    return front_->port();
}

std::string RelayCluster::report() const {
    std::string text = front_->publishedStats();
    for (const auto& worker : workers_) {
        text += "\n" + worker->publishedStats();
    }
    return text;
}

}  // namespace relay
