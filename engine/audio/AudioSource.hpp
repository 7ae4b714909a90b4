#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioGroup.hpp"
#include "engine/core/Behaviour.hpp"

namespace engine {

class AudioSystem;

/// Plays a clip from its entity: volume, pitch, looping, one-shots on top of the clip, and
/// whether the listener's pause and volume apply to it. Playback advances in real time in the
/// AudioSystem. A source whose entity becomes inactive stops; with play on awake it starts again
/// from the beginning each time it is enabled.
class AudioSource : public Behaviour {
public:
    /// One sound the source is making: its clip and where it is in it.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        /// Seconds into the clip.
        double time = 0.0;
        float volumeScale = 1.0f;
        bool loop = false;
    };

    /// The clip `play` plays; may be null.
    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Changing the clip stops it.
    void setClip(std::shared_ptr<const AudioClip> clip);
    /// The source's own volume, 0 to 1.
    [[nodiscard]] float volume() const { return volume_; }
    /// Clamped to 0..1; not a number counts as 0.
    void setVolume(float volume);
    /// Playback speed; 1 plays the clip as recorded.
    [[nodiscard]] float pitch() const { return pitch_; }
    /// Playback speed, clamped to 0..3 (0 holds the sound in place).
    void setPitch(float pitch);
    /// The clip starts over when it ends, instead of stopping.
    [[nodiscard]] bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    /// The clip plays each time the source is enabled.
    [[nodiscard]] bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Plays the clip from the start (or from `time` set while stopped). Refused with a log line
    /// when the source is disabled or its entity inactive.
    void play();
    /// Stops the clip and the one-shots; the time goes back to 0.
    void stop();
    /// Holds the clip and the one-shots where they are.
    void pause();
    /// Resumes after `pause`.
    void unPause();
    /// Plays `clip` once on top of whatever plays, at the source's volume times `volumeScale`.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// The clip is playing (one-shots do not count), paused or not.
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool isPaused() const { return paused_; }
    /// Seconds into the clip.
    [[nodiscard]] double time() const { return clipTime_; }
    /// Moves within the clip, clamped to its length.
    void setTime(double seconds);

    /// Whether the listener's pause leaves this source playing.
    [[nodiscard]] bool ignoreListenerPause() const { return ignoreListenerPause_; }
    /// Keeps playing while the listener is paused (music and sounds of a pause screen).
    void setIgnoreListenerPause(bool ignore) { ignoreListenerPause_ = ignore; }
    /// Whether the listener's volume leaves this source as loud as its own volume.
    [[nodiscard]] bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
    void setIgnoreListenerVolume(bool ignore) { ignoreListenerVolume_ = ignore; }

    /// Within this distance of the listener a 3D sound is at full volume.
    [[nodiscard]] float minDistance() const { return minDistance_; }
    void setMinDistance(float distance) { minDistance_ = distance < 0.0f ? 0.0f : distance; }
    /// Beyond this distance a 3D sound grows no quieter.
    [[nodiscard]] float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance) { maxDistance_ = distance < 0.0f ? 0.0f : distance; }
    /// The mix group whose volume scales this source: music or sound effects (the default).
    [[nodiscard]] AudioGroup group() const { return group_; }
    void setGroup(AudioGroup group) { group_ = group; }

    /// 0 plays the sound flat (2D), 1 fully by distance (3D); clamped to 0..1.
    [[nodiscard]] float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);

    /// The clip (while it plays) and the one-shots, in the order they started.
    [[nodiscard]] std::vector<Voice> voices() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;

    /// Moves every voice on by `seconds` of real time; voices that reach their end stop.
    void advance(double seconds);

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool playing_ = false;
    bool paused_ = false;
    bool ignoreListenerPause_ = false;
    bool ignoreListenerVolume_ = false;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    float spatialBlend_ = 0.0f;
    AudioGroup group_ = AudioGroup::Effects;
    double clipTime_ = 0.0;
    std::vector<Voice> oneShots_;
    AudioSystem* system_ = nullptr;  // while enabled, the module that advances it
};

}  // namespace engine
