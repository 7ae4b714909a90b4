/*
 * Feeds an SDL audio device by queuing mixed frames from `render` instead of through a callback.
 * `open` starts the device on a lead of silence, and each `render` then queues as much sound as
 * real time has passed, which holds the queue near that lead. A queue that grows too long is
 * reset, and one that runs short is topped up. After `shutdown` the device id is 0, and later
 * calls to `render` and `appPaused` return at once.
 */
#include "engine/audio/sdl/SdlAudioOutput.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace engine {

SdlAudioOutput::SdlAudioOutput(AudioSystem& audio, const Settings& settings)
    : audio_(audio), settings_(settings) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(AudioSystem& audio, const Settings& settings,
                                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the object's destructor undoes the subsystem init, so the failure path below
    // only has to return.
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput(audio, settings));
    SDL_AudioSpec wanted{};
    wanted.freq = settings.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(std::clamp(settings.channels, 1, 2));
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec obtained{};
    output->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (output->device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return nullptr;
    }
    // The device may run at another rate or channel count than asked for, so mixing must use the
    // obtained values. The format is not among the allowed changes, so samples stay float.
    output->sampleRate_ = obtained.freq;
    output->channels_ = obtained.channels;
    // Queued while the device is still paused, so it has something to play as soon as it starts.
    output->queueSilence(settings.lead);
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlAudioOutput::queuedSeconds() const {
    // At 44100 Hz in stereo this is 352800 bytes, so 35280 queued bytes are 0.1 s.
    const auto bytesPerSecond =
        static_cast<double>(sampleRate_) * channels_ * static_cast<double>(sizeof(float));
    return device_ == 0 ? 0.0
                        : static_cast<double>(SDL_GetQueuedAudioSize(device_)) / bytesPerSecond;
}

void SdlAudioOutput::render(Engine& engine) {
    if (device_ == 0) {
        return;
    }
    const double now = engine.clock().realtimeSinceStartup();
    // A negative last time means there is nothing to measure from; `appPaused` sets it on resume
    // so the time away is not rendered.
    const double elapsed = lastRealTime_ < 0.0 ? 0.0 : std::max(0.0, now - lastRealTime_);
    lastRealTime_ = now;
    const double queued = queuedSeconds();
    if (queued > settings_.maxQueued) {
        // The device fell behind (a stall, a debugger): drop the backlog rather than lag.
        SDL_ClearQueuedAudio(device_);
        queueSilence(settings_.lead);
    } else if (queued < settings_.lead * 0.25) {
        // Running dry: top the lead up with silence before it clicks.
        queueSilence(settings_.lead - queued);
    }
    owedFrames_ += elapsed * sampleRate_;
    const double whole = std::floor(owedFrames_);
    // The part of a frame left over is carried on: 0.0167 s at 44100 Hz owes 736.47 frames, so 736
    // are queued and 0.47 waits. Dropping it each time would slowly drain the queue.
    owedFrames_ -= whole;
    queue(static_cast<std::size_t>(whole));
}

void SdlAudioOutput::queue(std::size_t frames) {
    if (frames == 0) {
        return;
    }
    buffer_.resize(frames * static_cast<std::size_t>(channels_));
    audio_.mix(std::span<float>(buffer_), channels_, sampleRate_);
    // SDL copies the data into its queue, so `buffer_` can be reused by the next call.
    if (SDL_QueueAudio(device_, buffer_.data(),
                       static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) {
        Log::warning(std::string("Sound cannot be queued: ") + SDL_GetError());
    }
}

void SdlAudioOutput::queueSilence(double seconds) {
    const auto frames = static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate_);
    buffer_.assign(frames * static_cast<std::size_t>(channels_), 0.0f);
    if (!buffer_.empty()) {
        SDL_QueueAudio(device_, buffer_.data(),
                       static_cast<Uint32>(buffer_.size() * sizeof(float)));
    }
}

void SdlAudioOutput::appPaused(Engine& /*engine*/, bool paused) {
    if (device_ == 0) {
        return;
    }
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    if (!paused) {
        // Sound queued before the pause is out of date by now, so the queue starts over from a
        // fresh lead.
        SDL_ClearQueuedAudio(device_);
        queueSilence(settings_.lead);
        lastRealTime_ = -1.0;
    }
}

void SdlAudioOutput::shutdown(Engine& /*engine*/) {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        // Zeroed so the destructor does not close the device a second time.
        device_ = 0;
    }
}

}  // namespace engine
