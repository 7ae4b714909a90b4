#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/EngineModule.hpp"

namespace engine {

class AudioSystem;

/// Plays the audio model on the sound device. Each frame, on the main thread and after the
/// frame's sounds have started and stopped, it mixes as much sound as the frame's real time
/// advanced playback and queues it with SDL_QueueAudio; SDL's audio thread only drains the
/// queue. A small lead of queued sound absorbs uneven frames; a queue that grows too long (the
/// device stalled) is cut back, so sound never lags the game.
class SdlAudioOutput : public EngineModule {
public:
    /// What the device is opened with.
    struct Settings {
        int sampleRate = 44100;
        int channels = 2;
        /// Sound queued ahead of the device, in seconds.
        double lead = 0.06;
        /// A queue longer than this is cleared and refilled with the lead.
        double maxQueued = 0.25;
    };

    /// Opens the default output device; nullptr with the reason in `error` when there is none.
    [[nodiscard]] static std::unique_ptr<SdlAudioOutput> open(AudioSystem& audio,
                                                              const Settings& settings,
                                                              std::string& error);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Queues the sound of the time this frame advanced, after the frame's plays and stops.
    void render(Engine& engine) override;
    /// Leaving the foreground silences the device; coming back starts it with a fresh lead.
    void appPaused(Engine& engine, bool paused) override;
    /// Closes the device.
    void shutdown(Engine& engine) override;

    /// The sample rate and channels the device actually plays.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    [[nodiscard]] int channels() const { return channels_; }
    /// Seconds of sound waiting in the device queue.
    [[nodiscard]] double queuedSeconds() const;

private:
    SdlAudioOutput(AudioSystem& audio, const Settings& settings);

    void queue(std::size_t frames);
    void queueSilence(double seconds);

    AudioSystem& audio_;
    Settings settings_;
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    double lastRealTime_ = -1.0;
    double owedFrames_ = 0.0;  // the fraction of a sample frame carried to the next frame
    std::vector<float> buffer_;
};

}  // namespace engine
