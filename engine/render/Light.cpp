/*
 * Keeps a light's numbers within usable ranges and has the RenderWorld module list the light while
 * it is enabled.
 */
#include "engine/render/Light.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {
namespace {

float nonNegative(float value) {
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

}  // namespace

void Light::setIntensity(float intensity) {
    intensity_ = nonNegative(intensity);
}

void Light::setRange(float range) {
    range_ = nonNegative(range);
}

void Light::setSpotAngle(float degrees) {
    if (std::isnan(degrees)) {
        Log::warning("Light on " + entity().path() + ": a spot angle that is not a number refused");
        return;
    }
    spotAngle_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Light::onEnable() {
    // Without a RenderWorld the light is enabled but unlisted, and onDisable has nothing to undo.
    world_ = engine().findModule<RenderWorld>();
    if (world_) {
        world_->add(*this);
    }
}

void Light::onDisable() {
    if (world_) {
        world_->remove(*this);
        // Forgetting the module makes a repeated call do nothing.
        world_ = nullptr;
    }
}

}  // namespace engine
