/*
 * Tracks the enabled sources, moves their playback on in `pollInput`, and mixes what they play
 * into a float buffer. Each poll measures the real time passed, refreshes the listener's position
 * and advances the sources that are not held; `voices` and `mix` then read that state without
 * changing it. Sources add and remove themselves as they are enabled and disabled, and entries
 * whose source is gone are dropped along the way.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"

namespace engine {
namespace {

// Adds one voice to the buffer, resampling from the clip's rate to the output's. At pitch 1, a
// 22050 Hz clip mixed at 44100 Hz steps half a sample per frame, so from time 0 every second frame
// falls midway between two samples.
void mixVoice(const AudioSystem::PlayingVoice& voice, std::span<float> out, int channels,
              int sampleRate) {
    const std::vector<float>& samples = voice.clip->samples();
    // A silent clip has no samples to index. Pitch 0 would repeat a single sample value in every
    // frame, so a sound held that way is skipped.
    if (samples.empty() || voice.gain <= 0.0f || voice.pitch <= 0.0f) {
        return;
    }
    const auto count = static_cast<double>(samples.size());
    const double clipRate = voice.clip->sampleRate();
    const double step = voice.pitch * clipRate / sampleRate;
    const auto stride = static_cast<std::size_t>(channels);
    double position = voice.time * clipRate;
    for (std::size_t frame = 0; frame < out.size() / stride; ++frame, position += step) {
        if (position >= count) {
            if (!voice.loop) {
                return;
            }
            // The remainder is taken instead of subtracting the length once, since a voice may be
            // more than one length past the end when the clip is very short.
            position = std::fmod(position, count);
        }
        // Linear interpolation towards the next sample: the first one again in a loop, silence
        // after the last one otherwise.
        const auto index = static_cast<std::size_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        const float next =
            index + 1 < samples.size() ? samples[index + 1] : (voice.loop ? samples[0] : 0.0f);
        // Between samples 0.2 and 0.6, a fraction of 0.25 gives 0.3 before gain.
        const float value = (samples[index] + (next - samples[index]) * fraction) * voice.gain;
        for (std::size_t c = 0; c < stride; ++c) {
            out[frame * stride + c] += value;
        }
    }
}

}  // namespace

// Starting from the clock's present time keeps the first poll from advancing sources by all the
// time since startup.
AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), lastRealTime_(engine.clock().realtimeSinceStartup()) {}

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::groupVolume(AudioGroup group) const {
    return group == AudioGroup::Music ? musicVolume_ : effectsVolume_;
}

void AudioSystem::setGroupVolume(AudioGroup group, float volume) {
    const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    (group == AudioGroup::Music ? musicVolume_ : effectsVolume_) = clamped;
}

float AudioSystem::effectiveGain(const AudioSource& source) const {
    // A source that plays only one-shots gives 0 here, although `voices` still lists them with
    // their gain.
    return source.isPlaying() ? sourceGain(source) : 0.0f;
}

std::vector<AudioSystem::PlayingVoice> AudioSystem::voices() const {
    std::vector<PlayingVoice> all;
    for (const Ref<AudioSource>& ref : sources_) {
        const AudioSource* source = ref.get();
        // A source destroyed since the last poll may still be listed, so its ref can yield null
        // here.
        if (!source || isHeld(*source)) {
            continue;
        }
        const float gain = sourceGain(*source);
        for (const AudioSource::Voice& voice : source->voices()) {
            all.push_back({source, voice.clip, voice.time, gain * voice.volumeScale,
                           source->pitch(), voice.loop});
        }
    }
    return all;
}

void AudioSystem::mix(std::span<float> out, int channels, int sampleRate) const {
    // Cleared before the argument check, so a refused call still leaves silence in the buffer.
    std::fill(out.begin(), out.end(), 0.0f);
    if (channels < 1 || sampleRate < 1) {
        return;
    }
    for (const PlayingVoice& voice : voices()) {
        mixVoice(voice, out, channels, sampleRate);
    }
    for (float& value : out) {
        // Clamped only after all voices are summed: 0.7 and 0.7 come out as 1.0, while 0.9, 0.9
        // and -0.9 still come to 0.9.
        value = std::clamp(value, -1.0f, 1.0f);
    }
}

void AudioSystem::pollInput(Engine& engine) {
    // Real time, uncapped: a long frame plays on the device for as long as it took.
    const double now = engine.clock().realtimeSinceStartup();
    const double elapsed = std::max(0.0, now - lastRealTime_);
    lastRealTime_ = now;

    const AudioListener* listener = findListener(engine, now);
    // Copied once per poll, so gains asked for later in the frame use the position the listener
    // had here.
    listenerPosition_ = listener ? std::optional(listener->transform().position()) : std::nullopt;

    // Dead refs go first because the loop below dereferences each source without a null check.
    std::erase_if(sources_, [](const Ref<AudioSource>& ref) { return !ref.alive(); });
    for (const Ref<AudioSource>& ref : sources_) {
        AudioSource* source = ref.get();
        if (!isHeld(*source)) {
            source->advance(elapsed);
        }
    }
}

const AudioListener* AudioSystem::findListener(const Engine& engine, double now) {
    const AudioListener* cached = listener_.get();
    if (cached && cached->entity().activeInHierarchy() && !cached->pendingDestroy()) {
        return cached;
    }
    // Walking the scene for a listener every frame costs more than the rest of the audio, so a
    // scene without one is searched again only now and then, and at once after a scene load;
    // while no listener exists at all, never.
    if (AudioListener::liveCount() == 0 || now < nextListenerSearch_) {
        // Until the next search is due the listener counts as absent, so distance does not affect
        // gain.
        return nullptr;
    }
    nextListenerSearch_ = now + kListenerSearchInterval;
    listener_ = engine.findObjectOfType<AudioListener>();
    return listener_.get();
}

void AudioSystem::sceneLoaded(Engine& /*engine*/) {
    // A due time of 0 lets the next poll search at once if no usable listener is cached.
    nextListenerSearch_ = 0.0;
}

void AudioSystem::add(AudioSource& source) {
    // Removing first keeps a source from being listed twice, which would advance it at double
    // speed and mix it twice.
    remove(source);
    sources_.emplace_back(&source);
}

void AudioSystem::remove(const AudioSource& source) {
    std::erase_if(sources_, [&source](const Ref<AudioSource>& ref) {
        return ref.get() == &source || !ref.alive();
    });
}

bool AudioSystem::isHeld(const AudioSource& source) const {
    return source.isPaused() || (listenerPaused_ && !source.ignoreListenerPause());
}

float AudioSystem::sourceGain(const AudioSource& source) const {
    if (isHeld(source)) {
        return 0.0f;
    }
    const float listener = source.ignoreListenerVolume() ? 1.0f : listenerVolume_;
    // With source 0.5, listener 0.5, master 1, group 0.8 and no distance loss the gain is 0.2;
    // ignoring the listener's volume makes it 0.4.
    return source.volume() * listener * masterVolume_ * groupVolume(source.group()) *
           distanceGain(source);
}

float AudioSystem::distanceGain(const AudioSource& source) const {
    if (!listenerPosition_ || source.spatialBlend() <= 0.0f) {
        return 1.0f;
    }
    // Inverse-distance roll-off from the minimum distance, flat beyond the maximum.
    const float distance = glm::distance(source.transform().position(), *listenerPosition_);
    const float minDistance = source.minDistance();
    // A maximum set below the minimum is raised to it. With minimum 2, maximum 500 and distance 8,
    // the roll-off is 0.25, and a blend of 0.5 softens that to a gain of 0.625.
    const float heardAt = std::min(distance, std::max(source.maxDistance(), minDistance));
    const float rolloff = heardAt <= minDistance ? 1.0f : minDistance / heardAt;
    return 1.0f + (rolloff - 1.0f) * source.spatialBlend();
}

}  // namespace engine
