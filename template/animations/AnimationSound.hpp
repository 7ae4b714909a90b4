#pragma once

#include <string>

#include "engine/core/Ref.hpp"

namespace engine {
class AudioSource;
class Entity;
}  // namespace engine

namespace racing {

/// A sound of the results animations: its own audio source on the animated entity, made on first
/// use, that plays through the listener's pause, since the results show while the game is paused.
/// The clip is looked up by name in the run's audio library; without one the sound is silent.
class AnimationSound {
public:
    /// The sound of clip `clipName`.
    explicit AnimationSound(std::string clipName);

    /// Plays the clip once from `owner`, on top of whatever this sound already plays.
    void playOnce(engine::Entity& owner);
    /// Plays the clip from `owner` over and over until `stop`.
    void playLooping(engine::Entity& owner);
    /// Silences the looping clip.
    void stop();

private:
    [[nodiscard]] engine::AudioSource& source(engine::Entity& owner);

    std::string clipName_;
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace racing
