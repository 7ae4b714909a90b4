#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "relay/RelayServer.hpp"
#include "relay/RelaySettings.hpp"
#include "relay/RoomDirectory.hpp"

namespace relay {

/// One relay process using several cores: a front on the public port that pairs players and hands
/// them over, and workers that host the rooms, each on its own ENet host and thread so that no
/// host walks more peers than its own. All of them list rooms in one directory.
class RelayCluster {
public:
    /// `workers` relays hosting rooms on ports from `firstWorkerPort` up (0 picks free ones), and
    /// a front with `settings`, listing rooms in `directory` (which must outlive the cluster).
    /// The workers share `settings.maxPeers`, each about its part; the front holds as many as
    /// one host can while it pairs players.
    RelayCluster(const RelaySettings& settings, std::size_t workers, std::uint16_t firstWorkerPort,
                 RoomDirectory& directory);
    ~RelayCluster();
    RelayCluster(const RelayCluster&) = delete;
    RelayCluster& operator=(const RelayCluster&) = delete;

    /// Binds every port; false, with a log line, when one cannot be bound.
    [[nodiscard]] bool start();
    /// Serves until `stopRequested`; then the workers drain and everything stops.
    void run(const std::atomic<bool>& stopRequested);
    /// The front's port, once started.
    [[nodiscard]] std::uint16_t port() const;

private:
    [[nodiscard]] std::string report() const;

    std::unique_ptr<RelayServer> front_;
    std::vector<std::unique_ptr<RelayServer>> workers_;
};

}  // namespace relay
