#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineModule.hpp"
#include "engine/core/Ref.hpp"
#include "platform/netplay/NetClient.hpp"

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

/// The game's one duel client. It lives as long as the run, so a room outlasts scene loads; it
/// is serviced first in every frame and paces streams by game time, so a headless duel sends as
/// often per simulated second as a windowed one. Networked prefabs become entities of the scene
/// their owner made them in: instances that arrive while a scene loads, or for a scene not yet
/// loaded here, wait and are built once that scene is in place. While connected, a run that is
/// faster than real time (headless) is held to real time: the opponent plays in real time, and
/// the relay limits messages per real second.
class NetworkSession : public engine::EngineModule, private platform::netplay::NetCallbacks {
public:
    NetworkSession(engine::Engine& engine, platform::netplay::ConnectionSettings settings);
    ~NetworkSession() override;
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    /// The run's session, or null when it has none.
    [[nodiscard]] static NetworkSession* of(const engine::Engine& engine);
    /// True when `engine` has a session that is in a room.
    [[nodiscard]] static bool inRoom(const engine::Engine& engine);

    [[nodiscard]] platform::netplay::NetClient& client() { return client_; }
    [[nodiscard]] const platform::netplay::NetClient& client() const { return client_; }

    /// Lets engine prefab `prefab` be created through the room; its root must carry a NetView.
    void registerNetworkPrefab(const std::string& prefab);
    /// Creates `prefab` owned here on every device of the room and returns the local entity;
    /// null outside a room or when the room refuses it.
    engine::Entity* instantiate(const std::string& prefab, const glm::vec3& position,
                                const glm::quat& rotation);
    /// The local entity of an instance, by its first view id, or null.
    [[nodiscard]] engine::Entity* entityOf(std::int32_t firstViewId) const;
    /// Instances waiting for their scene.
    [[nodiscard]] std::size_t heldCount() const { return held_.size(); }

    void pollInput(engine::Engine& engine) override;
    void sceneLoaded(engine::Engine& engine) override;
    void frameEnd(engine::Engine& engine) override;

private:
    void create(const platform::netplay::NetworkInstance& instance);
    void remove(const platform::netplay::NetworkInstance& instance);
    void build(const platform::netplay::NetworkInstance& instance);
    [[nodiscard]] bool belongsHereNow(const platform::netplay::NetworkInstance& instance) const;
    void onLeftRoom() override;

    /// Where real time and game time stood when pacing began.
    struct PacingStart {
        std::chrono::steady_clock::time_point real;
        double game = 0.0;
    };

    engine::Engine& engine_;
    platform::netplay::NetClient client_;
    std::optional<PacingStart> pacing_;
    std::map<std::int32_t, engine::Ref<engine::Entity>> built_;
    std::vector<platform::netplay::NetworkInstance> held_;
};

}  // namespace game
