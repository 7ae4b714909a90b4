/*
 * Plays silent clips on audio sources, moves time forward with the fixture and compares the
 * position, playing state, voices and gain of each source with values worked out by hand. Sources
 * advance in real time, so a game time scale of 0 does not hold them; only a pause, a stop or the
 * end of the clip does. Gain is computed on request from the current volumes and pauses, while the
 * listener's position is taken in by a frame, so the distance tests run frames before they read
 * it.
 */
#include <gtest/gtest.h>

#include "AudioFixture.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Entity.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Slack for positions added up in floating point. A position that was reset is compared with
// exactly 0 instead.
constexpr double kTimeTolerance = 1e-6;

class AudioPlaybackTest : public testing_support::AudioFixture {};

TEST_F(AudioPlaybackTest, ListenerPauseHoldsPausedSourcesWhileIgnoringOnesPlayOn) {
    // Both clips last 10 s, longer than the 3.5 s this test runs, so no position wraps and each
    // one equals the seconds played.
    AudioSource& engineSound = source("Engine", AudioClip::silent("engine", 10.0));
    engineSound.setLoop(true);
    AudioSource& music = source("Music", AudioClip::silent("music", 10.0));
    music.setLoop(true);
    music.setIgnoreListenerPause(true);
    engineSound.play();
    music.play();
    seconds(1.0);

    // The game pauses: time scale 0 and the listener paused.
    engine.clock().setTimeScale(0.0f);
    audio.setListenerPaused(true);
    AudioSource& horn = source("Horn", AudioClip::silent("horn", 1.0));
    horn.play();  // started during the pause: held at its start
    seconds(2.0);
    // The engine sound stays at the 1 s it had reached before the pause, while the music adds the
    // 2 s of the pause to its own: 1 + 2 = 3.
    EXPECT_NEAR(engineSound.time(), 1.0, kTimeTolerance);
    EXPECT_NEAR(music.time(), 3.0, kTimeTolerance);
    EXPECT_NEAR(horn.time(), 0.0, kTimeTolerance);
    // A source held by the listener still counts as playing. It only has gain 0 and is left out of
    // the voices to mix.
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_EQ(audio.effectiveGain(engineSound), 0.0f);
    EXPECT_EQ(audio.effectiveGain(music), 1.0f);
    // An assertion that ends the test, because the next line indexes the first voice.
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_EQ(audio.voices()[0].source, &music);

    audio.setListenerPaused(false);
    seconds(0.5);
    // Held sources go on from where they stood: 1.0 + 0.5 for the engine sound, 0 + 0.5 for the
    // horn.
    EXPECT_NEAR(engineSound.time(), 1.5, kTimeTolerance);
    EXPECT_NEAR(horn.time(), 0.5, kTimeTolerance);
}

TEST_F(AudioPlaybackTest, ClipThatDoesNotLoopStopsAtItsEndInRealTime) {
    engine.clock().setTimeScale(0.0f);  // game time frozen; sound still runs
    AudioSource& s = source("Click", AudioClip::silent("click", 0.5));
    s.play();
    seconds(0.45);
    EXPECT_TRUE(s.isPlaying());
    // 0.45 s was still inside the 0.5 s clip; 0.1 s more takes it past the end, to 0.55.
    seconds(0.1);
    EXPECT_FALSE(s.isPlaying());
    // Reaching the end rewinds the source to 0 rather than leaving it at 0.5.
    EXPECT_EQ(s.time(), 0.0);
    EXPECT_EQ(audio.effectiveGain(s), 0.0f);
}

TEST_F(AudioPlaybackTest, LoopingClipWrapsAndPitchSpeedsItUp) {
    AudioSource& s = source("Siren", AudioClip::silent("siren", 1.0));
    s.setLoop(true);
    s.setPitch(2.0f);
    s.play();
    seconds(0.75);
    EXPECT_TRUE(s.isPlaying());
    // 0.75 s at pitch 2 covers 1.5 s of sound, which in a 1 s loop lands at 0.5.
    EXPECT_NEAR(s.time(), 0.5, kTimeTolerance);
}

TEST_F(AudioPlaybackTest, OneShotsPlayOnTopAndEndWithoutTouchingTheClip) {
    // No clip of its own: one-shots bring theirs, and isPlaying() speaks only for the source's own
    // clip, so it stays false below.
    AudioSource& s = source("Ui", nullptr);
    s.playOneShot(AudioClip::silent("count", 0.2), 0.5f);
    s.playOneShot(AudioClip::silent("slide", 0.4));
    EXPECT_FALSE(s.isPlaying());
    // Past the 0.2 s of the first one-shot but not the 0.4 s of the second; the next 0.2 s ends
    // that one too, at 0.45.
    seconds(0.25);
    ASSERT_EQ(s.voices().size(), 1u);
    EXPECT_EQ(s.voices()[0].clip->name(), "slide");
    seconds(0.2);
    EXPECT_TRUE(s.voices().empty());
}

TEST_F(AudioPlaybackTest, StopAndPauseCoverTheClipAndItsOneShots) {
    AudioSource& s = source("Car", AudioClip::silent("idle", 5.0));
    s.play();
    s.playOneShot(AudioClip::silent("horn", 5.0));
    seconds(1.0);
    s.pause();
    seconds(1.0);
    EXPECT_NEAR(s.time(), 1.0, kTimeTolerance);
    // The clip and the one-shot are two voices, and both stood still during the second that passed
    // in the pause.
    EXPECT_NEAR(s.voices()[1].time, 1.0, kTimeTolerance);
    s.unPause();
    seconds(1.0);
    EXPECT_NEAR(s.time(), 2.0, kTimeTolerance);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.voices().empty());
    EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioPlaybackTest, EffectiveGainFollowsVolumesAndPauses) {
    struct Case {
        const char* name;
        float volume;
        float listenerVolume;
        bool ignoreVolume;
        bool listenerPaused;
        bool ignorePause;
        bool sourcePaused;
        float gain;
    };
    // The expected gain is source volume times listener volume, as in 0.5 * 0.4 = 0.2, held within
    // 0 to 1, and 0 under a pause that applies. The "source paused" row leaves the listener
    // running, so its 0 can come only from the source's own pause.
    const Case cases[] = {
        {"plain", 0.5f, 1.0f, false, false, false, false, 0.5f},
        {"listener volume", 0.5f, 0.4f, false, false, false, false, 0.2f},
        {"ignores listener volume", 0.5f, 0.4f, true, false, false, false, 0.5f},
        {"listener paused", 0.5f, 1.0f, false, true, false, false, 0.0f},
        {"ignores listener pause", 0.5f, 0.4f, false, true, true, false, 0.2f},
        {"source paused", 0.5f, 1.0f, false, false, true, true, 0.0f},
        // The siren of an escape race: 0.5 - lead / 110 goes below 0 for a big lead.
        {"volume below 0", -0.3f, 1.0f, false, false, false, false, 0.0f},
        {"volume above 1", 1.7f, 1.0f, false, false, false, false, 1.0f},
    };
    AudioSource& s = source("Siren", AudioClip::silent("siren", 100.0));
    for (const Case& c : cases) {
        // Playing again in each pass lifts the pause left by the "source paused" row; without it
        // the rows after that one would read 0.
        s.play();
        s.setVolume(c.volume);
        audio.setListenerVolume(c.listenerVolume);
        s.setIgnoreListenerVolume(c.ignoreVolume);
        audio.setListenerPaused(c.listenerPaused);
        s.setIgnoreListenerPause(c.ignorePause);
        if (c.sourcePaused) {
            s.pause();
        }
        EXPECT_FLOAT_EQ(audio.effectiveGain(s), c.gain) << c.name;
    }
}

TEST_F(AudioPlaybackTest, DeactivationStopsAndPlayOnAwakeStartsAgainFromTheTop) {
    auto& e = engine.createEntity("Radio");
    // Switched off before the source is added, so that play on awake waits until the clip has been
    // set.
    e.setActive(false);
    auto& s = e.addComponent<AudioSource>();
    s.setClip(AudioClip::silent("song", 10.0));
    e.setActive(true);
    EXPECT_TRUE(s.isPlaying()) << "play on awake is the default";
    seconds(1.0);
    e.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.containsPart("Radio: cannot play while disabled"));
    // The refused play() leaves nothing behind: switching the entity on starts the song by itself,
    // from 0 and not from the 1 s reached before.
    e.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioPlaybackTest, DistanceToTheListenerAttenuates3dSounds) {
    auto& listener = engine.createEntity("Camera");
    listener.addComponent<engine::AudioListener>();
    AudioSource& s = source("Traffic", AudioClip::silent("car", 100.0));
    s.setMinDistance(2.0f);
    s.setMaxDistance(100.0f);
    s.play();
    struct Case {
        const char* name;
        float distance;
        float blend;
        float gain;
    };
    // At full blend the gain is minimum / distance, 2 / 4 = 0.5, with the distance held between
    // the two limits: 400 counts as 100, giving 2 / 100 = 0.02. The blend mixes that with the flat
    // gain of 1, so half of 1 and half of 0.5 make 0.75.
    const Case cases[] = {
        {"flat sound", 50.0f, 0.0f, 1.0f},         {"inside the minimum", 1.0f, 1.0f, 1.0f},
        {"twice the minimum", 4.0f, 1.0f, 0.5f},   {"half 3D", 4.0f, 0.5f, 0.75f},
        {"past the maximum", 400.0f, 1.0f, 0.02f},
    };
    for (const Case& c : cases) {
        s.transform().setPosition({0.0f, 0.0f, c.distance});
        s.setSpatialBlend(c.blend);
        frames(1);  // the listener's position is read at the start of a frame
        EXPECT_NEAR(audio.effectiveGain(s), c.gain, 1e-6f) << c.name;
    }
    engine.destroy(listener);
    // The listener goes at the end of the first frame, so the second is the first to start without
    // one. The source is still 400 away at full blend.
    frames(2);
    EXPECT_FLOAT_EQ(audio.effectiveGain(s), 1.0f) << "without a listener nothing attenuates";
}

TEST_F(AudioPlaybackTest, AListenerThatComesLaterIsHeardFrom) {
    AudioSource& s = source("Traffic", AudioClip::silent("car", 100.0));
    s.setMinDistance(2.0f);
    s.setSpatialBlend(1.0f);
    s.transform().setPosition({0.0f, 0.0f, 4.0f});
    s.play();
    // Many frames pass without a listener, so that having found none early on must not settle the
    // matter for good.
    frames(60);
    EXPECT_FLOAT_EQ(audio.effectiveGain(s), 1.0f) << "no listener yet";
    engine.createEntity("Camera").addComponent<engine::AudioListener>();
    frames(60);
    EXPECT_NEAR(audio.effectiveGain(s), 0.5f, 1e-6f) << "heard from the new listener";
}

TEST_F(AudioPlaybackTest, BadClipSettingsFallBack) {
    auto clip = AudioClip::fromSamples("beep", 0, {0.1f, 0.2f});
    // A rate of 0 gives way to the default and leaves a log line; a negative length below becomes
    // 0.
    EXPECT_EQ(clip->sampleRate(), AudioClip::kDefaultSampleRate);
    EXPECT_TRUE(log.containsPart("AudioClip beep: sample rate 0 refused"));
    EXPECT_EQ(AudioClip::silent("nothing", -4.0)->length(), 0.0);
}

}  // namespace
