#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/EngineModule.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class AudioSource;
class Engine;

/// The audio in the frame and the listener's state: listener pause and volume, playback advanced
/// in real time at the start of every frame (so game time scale and pauses of the game clock do
/// not slow it), the gain of each source as heard, and a software mixer for the device backend.
/// Everything here runs on the main thread; a device callback is fed from what `mix` rendered.
class AudioSystem : public EngineModule {
public:
    /// One sound as the device should play it now.
    struct PlayingVoice {
        const AudioSource* source = nullptr;
        std::shared_ptr<const AudioClip> clip;
        /// Seconds into the clip.
        double time = 0.0;
        /// Volume after the source's volume, the one-shot's scale, the listener's volume and
        /// pause, and distance.
        float gain = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
    };

    /// The audio of `engine`, whose real clock drives playback.
    explicit AudioSystem(Engine& engine);

    /// Paused sources hold their place; those that ignore the listener pause play on.
    [[nodiscard]] bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }
    /// Scales every source that does not ignore it, 0 to 1.
    [[nodiscard]] float listenerVolume() const { return listenerVolume_; }
    /// Clamped to 0..1; not a number counts as 0.
    void setListenerVolume(float volume);

    /// The player's overall volume, 0 to 1: it scales every source, also those that ignore the
    /// listener's volume (the game fades the listener; the player sets this).
    [[nodiscard]] float masterVolume() const { return masterVolume_; }
    /// Clamped to 0..1; not a number counts as 0.
    void setMasterVolume(float volume);
    /// The volume of one mix group, 0 to 1.
    [[nodiscard]] float groupVolume(AudioGroup group) const;
    /// Clamped to 0..1; not a number counts as 0.
    void setGroupVolume(AudioGroup group, float volume);

    /// How loud the source's clip is heard now, 0 while it is stopped, paused or held by the
    /// listener's pause.
    [[nodiscard]] float effectiveGain(const AudioSource& source) const;
    /// Every voice of every enabled source that is playing and not held, including silent ones.
    [[nodiscard]] std::vector<PlayingVoice> voices() const;
    /// Renders `out.size() / channels` frames of what plays now at `sampleRate`, the same signal
    /// on every channel, clipped to -1..1. Playback does not move; the frame's advance moves it.
    void mix(std::span<float> out, int channels, int sampleRate) const;

    void pollInput(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

private:
    friend class AudioSource;

    static constexpr double kListenerSearchInterval = 0.5;

    [[nodiscard]] const AudioListener* findListener(const Engine& engine, double now);

    void add(AudioSource& source);
    void remove(const AudioSource& source);
    [[nodiscard]] bool isHeld(const AudioSource& source) const;
    [[nodiscard]] float sourceGain(const AudioSource& source) const;
    [[nodiscard]] float distanceGain(const AudioSource& source) const;

    Engine& engine_;
    std::vector<Ref<AudioSource>> sources_;
    double lastRealTime_ = 0.0;
    bool listenerPaused_ = false;
    float listenerVolume_ = 1.0f;
    float masterVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::optional<glm::vec3> listenerPosition_;
    Ref<AudioListener> listener_;
    double nextListenerSearch_ = 0.0;
};

}  // namespace engine
