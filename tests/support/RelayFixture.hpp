#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "platform/netplay/NetClient.hpp"
#include "relay/RelayServer.hpp"
#include "support/PumpUntil.hpp"

namespace testing_support {

/// A real relay on a loopback port and the headless games and bare clients of a duel, all pumped
/// from the test's thread: the relay first, then each game and client in the order added.
class RelayFixture : public ::testing::Test {
protected:
    static constexpr double kFrameTime = 1.0 / 60.0;
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(5);

    void SetUp() override {
        relay::RelaySettings settings;
        settings.bindAddress = "127.0.0.1";
        settings.port = 0;
        relayServer = std::make_unique<relay::RelayServer>(settings);
        ASSERT_TRUE(relayServer->start());
    }

    /// Connection settings that reach the fixture's relay.
    [[nodiscard]] platform::netplay::ConnectionSettings relayConnection() const {
        platform::netplay::ConnectionSettings settings;
        settings.relayPort = relayServer->port();
        return settings;
    }

    /// Steps `game` a frame on every pump from now on.
    void pumps(engine::Engine& game) {
        pumped_.push_back([&game](double frameTime) { game.frame(frameTime); });
    }

    /// Services `client` on every pump from now on.
    void pumps(platform::netplay::NetClient& client) {
        pumped_.push_back([&client](double) { client.service(); });
    }

    /// One round: the relay, then a frame of `frameTime` for each game and a service for each
    /// client.
    void frame(double frameTime = kFrameTime) {
        relayServer->service(0);
        for (const auto& pump : pumped_) {
            pump(frameTime);
        }
    }

    [[nodiscard]] bool pumpUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds timeout = kTimeout) {
        return testing_support::pumpUntil([this] { frame(); }, done, timeout);
    }

    /// Connects every client with the game version and waits until all are ready.
    void connectAll(std::initializer_list<platform::netplay::NetClient*> clients) {
        for (auto* client : clients) {
            ASSERT_TRUE(client->connect("v1"));
        }
        ASSERT_TRUE(pumpUntil([clients] {
            for (const auto* client : clients) {
                if (!client->isConnectedAndReady()) {
                    return false;
                }
            }
            return true;
        }));
    }

    /// `creator` opens the room "duel" and `joiner` takes its other seat by a random join.
    void seat(platform::netplay::NetClient& creator, platform::netplay::NetClient& joiner) {
        ASSERT_TRUE(creator.createRoom("duel", {}));
        ASSERT_TRUE(pumpUntil([&] { return creator.inRoom(); }));
        ASSERT_TRUE(joiner.joinRandomRoom());
        ASSERT_TRUE(pumpUntil([&] {
            return joiner.inRoom() && creator.room() && creator.room()->players.size() == 2;
        }));
    }

    engine::LogCapture log;
    std::unique_ptr<relay::RelayServer> relayServer;

private:
    std::vector<std::function<void(double)>> pumped_;
};

}  // namespace testing_support
