#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "relay/RoomDirectory.hpp"

namespace relay {

/// The room directory of the relays of one process, kept in memory: all a single machine needs.
class LocalDirectory final : public RoomDirectory {
public:
    using Clock = std::chrono::steady_clock;

    /// A relay unheard of for `relayTimeout` counts as dead.
    explicit LocalDirectory(Clock::duration relayTimeout = std::chrono::seconds(3));

    void heartbeat(const std::string& relay, std::size_t rooms, bool takesRooms) override;
    void retire(const std::string& relay) override;
    /// Counts the rooms it handed out lately too, so a burst of new rooms spreads out.
    [[nodiscard]] std::optional<std::string> leastLoaded(const std::string& except) override;
    void offer(const std::string& game, const ListedRoom& room) override;
    void withdraw(const std::string& game, const ListedRoom& room) override;
    [[nodiscard]] std::optional<ListedRoom> claim(const std::string& game) override;

private:
    struct RelayBeat {
        std::size_t rooms = 0;
        bool takesRooms = false;
        Clock::time_point last;
        /// When rooms were handed to it lately, each counted on top of its beat for a while.
        std::deque<Clock::time_point> handed;
    };

    /// One game's waiting rooms, each found by relay and name at once: a relay with thousands
    /// of rooms offers and withdraws one on every join and leave.
    struct WaitingRooms {
        std::vector<ListedRoom> rooms;
        /// Where each room sits in `rooms`, by `keyOf`.
        std::unordered_map<std::string, std::size_t> positions;

        void add(const ListedRoom& room);
        void remove(const ListedRoom& room);
        /// Takes the room at `index` out; the last room moves into its place.
        ListedRoom takeAt(std::size_t index);
    };

    [[nodiscard]] bool alive(const std::string& relay, Clock::time_point now) const;

    std::mutex mutex_;
    Clock::duration relayTimeout_;
    std::map<std::string, RelayBeat> relays_;
    std::map<std::string, WaitingRooms> waiting_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace relay
