/*
 * Plays a named clip through one audio source that both play methods share; `source` creates and
 * configures it on first need and reuses it afterwards.
 */
#include "template/animations/AnimationSound.hpp"

#include <memory>
#include <utility>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"

namespace racing {

AnimationSound::AnimationSound(std::string clipName) : clipName_(std::move(clipName)) {}

void AnimationSound::playOnce(engine::Entity& owner) {
    engine::AudioSource& audio = source(owner);
    audio.playOneShot(audio.clip());
}

void AnimationSound::playLooping(engine::Entity& owner) {
    engine::AudioSource& audio = source(owner);
    audio.setLoop(true);
    audio.play();
}

void AnimationSound::stop() {
    // Before the first play there is no source, and stopping must not create one.
    if (engine::AudioSource* audio = source_.get()) {
        audio->stop();
    }
}

engine::AudioSource& AnimationSound::source(engine::Entity& owner) {
    if (engine::AudioSource* audio = source_.get()) {
        return *audio;
    }
    const auto* library = owner.engine().findModule<engine::AudioLibrary>();
    auto& audio = owner.addComponent<engine::AudioSource>();
    audio.setPlayOnAwake(false);
    audio.setIgnoreListenerPause(true);
    // With no audio library the clip is null, but the source is still made, so callers get a valid
    // reference.
    audio.setClip(library ? library->find(clipName_) : nullptr);
    source_ = &audio;
    return audio;
}

}  // namespace racing
