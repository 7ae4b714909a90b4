/*
 * Connects the network client to the engine's frame and scene cycle. The client reports instances
 * through the callbacks set in registerNetworkPrefab; create builds them at once or parks them in
 * held_, and sceneLoaded builds those whose scene has arrived. built_ maps an instance's first
 * view id to its entity, which remove and entityOf look up. pollInput services the client, and
 * frameEnd slows a run that gets ahead of real time.
 */
#include "game/online/NetworkSession.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/online/NetView.hpp"

namespace game {

namespace net = platform::netplay;

namespace {

// Longest sleep in a single frame, in seconds; a larger lead is worked off over several frames.
constexpr double kMaxPause = 0.1;
// Seconds the game may fall behind real time before pacing starts afresh.
constexpr double kMaxLag = 0.5;

// An instance carries the build index of the scene its owner made it in, first in its data.
std::int32_t sceneOf(const net::NetworkInstance& instance) {
    if (instance.data.empty()) {
        return -1;
    }
    // The entry must be exactly an int32, as instantiate writes it; anything else gives -1, the
    // same as no data.
    const auto* index = std::get_if<std::int32_t>(&instance.data.front());
    return index ? *index : -1;
}

}  // namespace

NetworkSession::NetworkSession(engine::Engine& engine, net::ConnectionSettings settings)
    : engine_(engine), client_(std::move(settings)) {
    // Unscaled time keeps the client's clock running when the game slows or pauses its own time
    // scale.
    client_.setTimeSource([&clock = engine_.clock()] { return clock.unscaledTime(); });
    client_.addCallbackTarget(this);
}

NetworkSession::~NetworkSession() {
    client_.removeCallbackTarget(this);
}

NetworkSession* NetworkSession::of(const engine::Engine& engine) {
    return engine.findModule<NetworkSession>();
}

bool NetworkSession::inRoom(const engine::Engine& engine) {
    const auto* session = of(engine);
    return session != nullptr && session->client_.inRoom();
}

void NetworkSession::registerNetworkPrefab(const std::string& prefab) {
    // The callbacks capture this, which holds because the client is a member and the session
    // cannot be copied.
    client_.registerPrefab(prefab, {1, [this](const net::NetworkInstance& i) { create(i); },
                                    [this](const net::NetworkInstance& i) { remove(i); }});
}

engine::Entity* NetworkSession::instantiate(const std::string& prefab, const glm::vec3& position,
                                            const glm::quat& rotation) {
    const auto made = client_.instantiate(prefab, {position.x, position.y, position.z},
                                          {rotation.x, rotation.y, rotation.z, rotation.w},
                                          {std::int32_t{engine_.activeSceneIndex()}});
    // The entity is found only if create has already built it by the time the client's call
    // returns; otherwise the result is null.
    return made ? entityOf(made->viewIds.front()) : nullptr;
}

engine::Entity* NetworkSession::entityOf(std::int32_t firstViewId) const {
    const auto it = built_.find(firstViewId);
    return it == built_.end() ? nullptr : it->second.get();
}

void NetworkSession::pollInput(engine::Engine&) {
    client_.service();
}

void NetworkSession::sceneLoaded(engine::Engine&) {
    // Entities destroyed with the old scene leave dead handles behind; they go before new entries
    // are added.
    std::erase_if(built_, [](const auto& entry) { return !entry.second.alive(); });
    // Due instances are moved out of held_ before anything is built, so code that runs during
    // building does not meet a list in the middle of an erase.
    std::vector<net::NetworkInstance> due;
    std::erase_if(held_, [&](const net::NetworkInstance& i) {
        if (!belongsHereNow(i)) {
            return false;
        }
        due.push_back(i);
        return true;
    });
    for (const auto& instance : due) {
        build(instance);
    }
}

void NetworkSession::frameEnd(engine::Engine& engine) {
    using Clock = std::chrono::steady_clock;
    if (client_.state() == net::NetClient::State::Disconnected) {
        // Offline runs are not slowed, and the next connection measures from a new starting point.
        pacing_.reset();
        return;
    }
    const auto now = Clock::now();
    const double game = engine.clock().unscaledTime();
    if (!pacing_) {
        pacing_ = PacingStart{now, game};
        return;
    }
    const double real = std::chrono::duration<double>(now - pacing_->real).count();
    // Lead of game time over real time since pacing began. If 2.00 real seconds and 2.03 game
    // seconds have passed, the frame sleeps 0.03 s. A lead of 0.25 s sleeps 0.1 s now and leaves
    // the rest to later frames. A lag of 0.3 s is tolerated, while one of 0.6 s restarts the
    // measurement.
    const double ahead = (game - pacing_->game) - real;
    if (ahead > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, kMaxPause)));
    } else if (ahead < -kMaxLag) {
        // Slow frames are not made up for by rushing later ones.
        pacing_ = PacingStart{now, game};
    }
}

void NetworkSession::create(const net::NetworkInstance& instance) {
    const net::Player* local = client_.localPlayer();
    const bool own = local != nullptr && instance.ownerActor == local->actor;
    // The local player's own instance skips the scene check, so instantiate can return its entity
    // straight away; others wait unless their scene is active.
    if (own || belongsHereNow(instance)) {
        build(instance);
        return;
    }
    held_.push_back(instance);
}

void NetworkSession::remove(const net::NetworkInstance& instance) {
    const std::int32_t id = instance.viewIds.front();
    // The instance may still be waiting for its scene; left in the list, it would be built after
    // its removal.
    std::erase_if(held_, [id](const auto& i) { return i.viewIds.front() == id; });
    const auto it = built_.find(id);
    if (it == built_.end()) {
        return;
    }
    engine::Entity* entity = it->second.get();
    // The entry goes before the entity is destroyed, so entityOf no longer finds it while the
    // destruction runs.
    built_.erase(it);
    // Leaving a room takes every instance away; the local player's own car stays in its race.
    const net::Player* local = client_.localPlayer();
    const bool own = local != nullptr && instance.ownerActor == local->actor;
    if (entity != nullptr && !own) {
        engine_.destroy(*entity);
    }
}

void NetworkSession::build(const net::NetworkInstance& instance) {
    engine::Entity* entity = nullptr;
    {
        // The view is bound before any of the prefab's behaviours awake, so each can ask it.
        engine::Engine::ConstructionScope scope(engine_);
        // The instance stores its rotation as x, y, z, w, while this glm constructor takes w
        // first; passing them in stored order would turn the object wrongly.
        entity = engine_.instantiate(
            instance.prefab, {instance.position.x, instance.position.y, instance.position.z},
            glm::quat(instance.rotation.w, instance.rotation.x, instance.rotation.y,
                      instance.rotation.z));
        NetView* view = entity ? entity->getComponent<NetView>() : nullptr;
        // Without a NetView the entity could not be bound to the room, so it is destroyed and not
        // recorded in built_.
        if (view == nullptr) {
            engine::Log::error("Networked prefab " + instance.prefab + " has no network view");
            if (entity) {
                engine_.destroy(*entity);
            }
            return;
        }
        view->bind(instance.viewIds.front(), instance.ownerActor);
    }
    built_.insert_or_assign(instance.viewIds.front(), entity);
}

bool NetworkSession::belongsHereNow(const net::NetworkInstance& instance) const {
    // During a pending load the active index still names the scene about to go, and an entity
    // built now would be lost with it.
    return !engine_.sceneLoadPending() && sceneOf(instance) == engine_.activeSceneIndex();
}

void NetworkSession::onLeftRoom() {
    // Waiting instances belong to the room just left and must not appear in a later scene. Built
    // ones are handled by remove.
    held_.clear();
}

}  // namespace game
