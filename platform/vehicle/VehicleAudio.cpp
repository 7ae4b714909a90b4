/*
 * Builds a child entity carrying a configured AudioSource, then starts it if asked. Setup happens
 * inside a construction scope and playback after it closes, so the source has its clip before it
 * is enabled or played.
 */
#include "platform/vehicle/VehicleAudio.hpp"

#include <utility>

#include "engine/core/Engine.hpp"
#include "platform/vehicle/DestroyWhenFinished.hpp"

namespace platform::vehicle {

engine::AudioSource& createAudioSource(engine::Entity& owner, std::string name,
                                       const AudioSourceOptions& options) {
    engine::Engine& engine = owner.engine();
    engine::AudioSource* source = nullptr;
    {
        // The source must know its clip and settings before it is enabled.
        engine::Engine::ConstructionScope scope(engine);
        engine::Entity& holder = engine.createEntity(std::move(name), &owner);
        source = &holder.addComponent<engine::AudioSource>();
        // Starting is left to the explicit play below.
        source->setPlayOnAwake(false);
        source->setClip(options.clip);
        source->setMinDistance(options.minDistance);
        source->setMaxDistance(options.maxDistance);
        // Fully 3D or fully flat, with nothing between.
        source->setSpatialBlend(options.maxDistance > 0.0f ? 1.0f : 0.0f);
        source->setVolume(options.volume);
        source->setLoop(options.loop);
        if (options.destroyWhenFinished) {
            holder.addComponent<DestroyWhenFinished>();
        }
    }
    // A source under an inactive owner is not started, and nothing here tries again later; the
    // caller must play it.
    if (options.playNow && source->isActiveAndEnabled()) {
        source->play();
    }
    return *source;
}

}  // namespace platform::vehicle
