/*
 * Guards the fog range of a scene's environment and lists the component with the engine's
 * RenderWorld while enabled; a new environment needs no notice, since RenderWorld reads it at each
 * gather.
 */
#include "engine/render/RenderSettings.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

void RenderSettings::setEnvironment(const Environment& environment) {
    // An infinite end would pass the comparisons alone, hence the finite checks. The end must lie
    // strictly beyond the start, so 50 to 50 is refused.
    const bool fogUsable = std::isfinite(environment.fogStart) &&
                           std::isfinite(environment.fogEnd) && environment.fogStart >= 0.0f &&
                           environment.fogEnd > environment.fogStart;
    // Read before the assignment overwrites them; a refusal restores only this pair, and the rest
    // of the new environment still takes effect.
    const float keptStart = environment_.fogStart;
    const float keptEnd = environment_.fogEnd;
    environment_ = environment;
    if (!fogUsable) {
        Log::warning("RenderSettings on " + entity().path() + ": fog from " +
                     std::to_string(environment.fogStart) + " to " +
                     std::to_string(environment.fogEnd) + " refused, keeping " +
                     std::to_string(keptStart) + " to " + std::to_string(keptEnd));
        environment_.fogStart = keptStart;
        environment_.fogEnd = keptEnd;
    }
}

void RenderSettings::onEnable() {
    world_ = engine().findModule<RenderWorld>();
    if (world_) {
        world_->add(*this);
    }
}

void RenderSettings::onDisable() {
    if (world_) {
        world_->remove(*this);
        world_ = nullptr;
    }
}

}  // namespace engine
