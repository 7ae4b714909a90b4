#include "relay/RelayCluster.hpp"

#include <thread>

namespace relay {

RelayCluster::RelayCluster(const RelaySettings& settings, std::size_t workers,
                           std::uint16_t firstWorkerPort, RoomDirectory& directory) {
    RelaySettings frontSettings = settings;
    frontSettings.hostsRooms = false;
    front_ = std::make_unique<RelayServer>(frontSettings, &directory);
    for (std::size_t i = 0; i < workers; ++i) {
        RelaySettings workerSettings = settings;
        workerSettings.hostsRooms = true;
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
