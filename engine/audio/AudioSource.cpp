/*
 * Holds the playback state of one entity's sound: a main clip with its position, and a list of
 * one-shots that each keep their own. Enabling registers the source with the AudioSystem, which
 * moves it on through `advance` and reads `voices` for mixing; disabling stops all its sound and
 * unregisters it. One pause flag holds the main clip and the one-shots together.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// NaN is caught first because `std::clamp` would hand it back unchanged.
float clampOrZero(float value, float high) {
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, high);
}

/// Moves `time` on by `seconds` in `clip`; false once a clip that does not loop has ended.
bool advanceVoice(const AudioClip& clip, bool loop, double seconds, double& time) {
    time += seconds;
    if (time < clip.length()) {
        return true;
    }
    // A clip of zero length ends even when looping, which also keeps `fmod` below from a zero
    // divisor.
    if (!loop || clip.length() <= 0.0) {
        time = 0.0;
        return false;
    }
    // The overshoot is kept so a loop stays in time: 1.9 s plus 0.3 s in a 2 s clip lands at 0.2
    // s.
    time = std::fmod(time, clip.length());
    return true;
}

}  // namespace

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = clampOrZero(volume, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = clampOrZero(pitch, 3.0f);
}

void AudioSource::setSpatialBlend(float blend) {
    spatialBlend_ = clampOrZero(blend, 1.0f);
}

void AudioSource::play() {
    if (!enabled() || !entity().activeInHierarchy()) {
        Log::warning("AudioSource on " + entity().path() + ": cannot play while disabled");
        return;
    }
    // With this check, and `setClip` stopping first, `playing_` is not true without a clip;
    // `advance` dereferences `clip_` on that basis.
    if (!clip_) {
        return;
    }
    // A time set while stopped is where the clip starts; a playing clip restarts.
    if (playing_) {
        clipTime_ = 0.0;
    }
    playing_ = true;
    paused_ = false;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    clipTime_ = 0.0;
    oneShots_.clear();
}

void AudioSource::pause() {
    paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!enabled() || !entity().activeInHierarchy()) {
        Log::warning("AudioSource on " + entity().path() + ": cannot play while disabled");
        return;
    }
    if (!clip) {
        return;
    }
    // The pause flag is left alone, so a one-shot added to a paused source waits for `unPause` or
    // `play`.
    oneShots_.push_back({std::move(clip), 0.0, clampOrZero(volumeScale, 1.0f), false});
}

void AudioSource::setTime(double seconds) {
    const double length = clip_ ? clip_->length() : 0.0;
    clipTime_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
}

std::vector<AudioSource::Voice> AudioSource::voices() const {
    std::vector<Voice> all;
    all.reserve(oneShots_.size() + 1);
    if (playing_) {
        all.push_back({clip_, clipTime_, 1.0f, loop_});
    }
    all.insert(all.end(), oneShots_.begin(), oneShots_.end());
    return all;
}

void AudioSource::onEnable() {
    system_ = engine().findModule<AudioSystem>();
    if (system_) {
        system_->add(*this);
    }
    if (playOnAwake_) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
    if (system_) {
        system_->remove(*this);
        system_ = nullptr;
    }
}

void AudioSource::advance(double seconds) {
    if (paused_) {
        return;
    }
    // Pitch scales the time of every voice, matching the step in `mixVoice`: 0.1 s at pitch 2
    // moves each clip on by 0.2 s.
    const double clipSeconds = seconds * pitch_;
    if (playing_) {
        playing_ = advanceVoice(*clip_, loop_, clipSeconds, clipTime_);
    }
    std::erase_if(oneShots_, [clipSeconds](Voice& shot) {
        return !advanceVoice(*shot.clip, false, clipSeconds, shot.time);
    });
}

}  // namespace engine
