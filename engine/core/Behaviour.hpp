#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

struct Collision;
class Collider;

/// A component with the engine's lifecycle: awake, onEnable, start, fixedUpdate, update,
/// lateUpdate, onDisable and onDestroy, physics notices, routines and scheduled calls.
class Behaviour : public Component {
public:
    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enabling runs onEnable and disabling onDisable, when the entity is active.
    void setEnabled(bool enabled);
    /// Enabled, awake and on an entity active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }

    /// Starts a routine now; it runs up to its first wait at once. Routines end when this
    /// behaviour is disabled, deactivated or destroyed. Refused with a log line while inactive.
    void startRoutine(Routine routine);
    /// Ends every routine of this behaviour.
    void stopAllRoutines();

    /// Runs `call` after `delay` seconds of scaled time, under `name` for cancelling.
    void invoke(std::string name, double delay, std::function<void()> call);
    /// As `invoke`, then again every `interval` seconds.
    void invokeRepeating(std::string name, double delay, double interval,
                         std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelAllInvokes();
    [[nodiscard]] bool isInvoking(std::string_view name) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

public:
    /// Physics notices, delivered after the physics step of a fixed step.
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onTriggerEnter(Collider& /*other*/) {}

private:
    friend class Engine;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // onEnable ran without a matching onDisable
};

}  // namespace engine
