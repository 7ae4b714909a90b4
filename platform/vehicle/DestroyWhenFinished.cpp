/*
 * Polls the audio source found beside it on every update and remembers once it was seen playing,
 * so an entity whose sound has not started yet is kept.
 */
#include "platform/vehicle/DestroyWhenFinished.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"

namespace platform::vehicle {

void DestroyWhenFinished::awake() {
    source_ = entity().getComponent<engine::AudioSource>();
}

void DestroyWhenFinished::update() {
    engine::AudioSource* source = source_.get();
    if (!source) {
        return;
    }
    if (source->isPlaying()) {
        played_ = true;
        return;
    }
    if (played_ && !entity().pendingDestroy()) {
        engine().destroy(entity());
    }
}

}  // namespace platform::vehicle
