#include "template/animations/AnimationSound.hpp"

#include <memory>
#include <utility>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"

namespace racing {

AnimationSound::AnimationSound(engine::Entity& owner, std::string clipName)
    : owner_(&owner), clipName_(std::move(clipName)) {}

void AnimationSound::playOnce() {
    if (engine::AudioSource* audio = source()) {
        audio->playOneShot(audio->clip());
    }
}

void AnimationSound::playLooping() {
    if (engine::AudioSource* audio = source()) {
        audio->setLoop(true);
        audio->play();
    }
}

void AnimationSound::stop() {
    if (engine::AudioSource* audio = source_.get()) {
        audio->stop();
    }
}

engine::AudioSource* AnimationSound::source() {
    if (source_ || !owner_) {
        return source_.get();
    }
    engine::Entity& entity = *owner_.get();
    const auto* library = entity.engine().findModule<engine::AudioLibrary>();
    auto& audio = entity.addComponent<engine::AudioSource>();
    audio.setPlayOnAwake(false);
    audio.setIgnoreListenerPause(true);
    audio.setClip(library ? library->find(clipName_) : nullptr);
    source_ = &audio;
    return source_.get();
}

}  // namespace racing
