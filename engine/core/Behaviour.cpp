/*
 * Forwards a behaviour's requests to the engine, which keeps the routines and scheduled calls with
 * this object as their owner.
 */
#include "engine/core/Behaviour.hpp"

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace engine {

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Set before the engine is told, because enabledChanged reads the flag to choose between
    // activating and deactivating.
    enabled_ = enabled;
    engine().enabledChanged(*this);
}

void Behaviour::startRoutine(Routine routine) {
    if (!live_) {
        Log::warning("A routine cannot start on the inactive " + entity().name());
        return;
    }
    engine().routines().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    engine().routines().stopAll(*this);
}

// An interval of 0 makes the call run once. Unlike startRoutine this does not require a live
// behaviour, and Engine::deactivate stops routines but leaves these calls scheduled.
void Behaviour::invoke(std::string name, double delay, std::function<void()> call) {
    engine().calls().schedule(*this, std::move(name), delay, 0.0, std::move(call));
}

void Behaviour::invokeRepeating(std::string name, double delay, double interval,
                                std::function<void()> call) {
    engine().calls().schedule(*this, std::move(name), delay, interval, std::move(call));
}

void Behaviour::cancelInvoke(std::string_view name) {
    engine().calls().cancel(*this, name);
}

void Behaviour::cancelAllInvokes() {
    engine().calls().cancelAll(*this);
}

bool Behaviour::isInvoking(std::string_view name) const {
    return engine().calls().isScheduled(*this, name);
}

}  // namespace engine
