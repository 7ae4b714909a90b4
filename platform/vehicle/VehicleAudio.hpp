#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Entity.hpp"

namespace platform::vehicle {

/// How a new sound source plays.
struct AudioSourceOptions {
    /// Within this many metres the sound is at full volume.
    float minDistance = 1.0f;
    /// Beyond this many metres it grows no quieter; 0 makes a flat (2D) sound, as music is.
    float maxDistance = 0.0f;
    /// 0 to 1.
    float volume = 1.0f;
    std::shared_ptr<const engine::AudioClip> clip;
    bool loop = false;
    bool playNow = false;
    /// The source's entity is destroyed once its clip has played to the end.
    bool destroyWhenFinished = false;
};

/// Creates a child of `owner` named `name`, at its origin, with an audio source set up as
/// `options` says. The source does not restart by itself when its entity is enabled again.
engine::AudioSource& createAudioSource(engine::Entity& owner, std::string name,
                                       const AudioSourceOptions& options);

}  // namespace platform::vehicle
