/*
 * Checks the mixer by its output: sources are started, a buffer is mixed on demand and its samples
 * are compared with values worked out by hand. The buffer's format is chosen by each test, so
 * rates and channel counts can be set against the clip's own. The last group leaves the samples
 * aside and checks the gain that the volumes give a source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioFixture.hpp"

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioMixTest : public testing_support::AudioFixture {
protected:
    std::vector<float> mix(int frames, int channels, int rate) {
        // Filled with 9, which no expected result contains, so a sample the mixer fails to write
        // shows up.
        std::vector<float> out(static_cast<std::size_t>(frames * channels), 9.0f);
        audio.mix(out, channels, rate);
        return out;
    }
};

void expectSamples(const std::vector<float>& actual, const std::vector<float>& expected,
                   const char* what) {
    // A size mismatch ends the comparison here, before the loop could read past the shorter list.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << ", sample " << i;
    }
}

TEST_F(AudioMixTest, ResamplesLinearlyAndCopiesToEveryChannel) {
    // Output frame n reads clip position n / 2. Frame 1 lies between 0 and 0.2, so 0.1, halved by
    // the volume to 0.05. Frame 5 lies between the last sample, 0.4, and the silence after it:
    // 0.2, halved to 0.1.
    AudioSource& s = source("Ramp", AudioClip::fromSamples("ramp", 8000, {0.0f, 0.2f, 0.4f}));
    s.setVolume(0.5f);
    s.play();
    // Twice the clip's rate: every second output frame falls between two samples.
    expectSamples(mix(6, 2, 16000),
                  {0, 0, 0.05f, 0.05f, 0.1f, 0.1f, 0.15f, 0.15f, 0.2f, 0.2f, 0.1f, 0.1f}, "ramp");
}

TEST_F(AudioMixTest, ClipEndsInsideTheBufferAndALoopWrapsAround) {
    AudioSource& once = source("Once", AudioClip::fromSamples("once", 1000, {0.5f, 0.5f}));
    once.play();
    expectSamples(mix(4, 1, 1000), {0.5f, 0.5f, 0, 0}, "once");
    // Stopped so that its samples do not add to the loop's.
    once.stop();

    AudioSource& loop = source("Loop", AudioClip::fromSamples("loop", 1000, {0.1f, 0.3f}));
    loop.setLoop(true);
    loop.play();
    expectSamples(mix(5, 1, 1000), {0.1f, 0.3f, 0.1f, 0.3f, 0.1f}, "loop");
}

TEST_F(AudioMixTest, StartsWhereThePlaybackIs) {
    AudioSource& s = source(
        "Tone", AudioClip::fromSamples("tone", 10, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}));
    s.play();
    // At 10 samples per second, 0.3 s of game time puts the playback at sample 3.
    seconds(0.3);
    expectSamples(mix(2, 1, 10), {0.3f, 0.4f}, "after 0.3 s");
}

TEST_F(AudioMixTest, SumsSourcesClipsAndLeavesOutHeldAndSilentOnes) {
    // 0.7 + 0.6 = 1.3 is clipped to 1, and likewise below zero.
    AudioSource& a = source("A", AudioClip::fromSamples("a", 100, {0.7f, -0.7f}));
    AudioSource& b = source("B", AudioClip::fromSamples("b", 100, {0.6f, -0.6f}));
    AudioSource& held = source("Held", AudioClip::fromSamples("held", 100, {0.2f, 0.2f}));
    AudioSource& quiet = source("Quiet", AudioClip::silent("quiet", 1.0));
    a.play();
    b.play();
    held.play();
    held.pause();
    quiet.play();
    expectSamples(mix(2, 1, 100), {1.0f, -1.0f}, "clipped sum");
    // The clipped sum would hide anything the held source added, so it is mixed again without the
    // loud ones.
    a.stop();
    b.stop();
    expectSamples(mix(2, 1, 100), {0, 0}, "only held and silent sources");
}

TEST_F(AudioMixTest, NonsenseFormatGivesSilence) {
    AudioSource& s = source("A", AudioClip::fromSamples("a", 100, {0.5f}));
    s.play();
    expectSamples(mix(2, 0, 100), std::vector<float>(0), "no channels");
    // With no rate the buffer must still be overwritten with zeros.
    expectSamples(mix(2, 1, 0), {0, 0}, "no sample rate");
}

}  // namespace

namespace engine_audio_groups {

class AudioGroupTest : public testing_support::AudioFixture {};

TEST_F(AudioGroupTest, ThePlayersVolumesScaleEverySourceByItsGroup) {
    engine::AudioSource& music = source("Music", engine::AudioClip::silent("m", 1.0));
    music.setGroup(engine::AudioGroup::Music);
    // Music ignores the listener's volume, which the game fades; the player's volumes still hold.
    music.setIgnoreListenerVolume(true);
    engine::AudioSource& effect = source("Effect", engine::AudioClip::silent("e", 1.0));
    music.play();
    effect.play();
    audio.setListenerVolume(0.5f);
    audio.setMasterVolume(0.8f);
    audio.setGroupVolume(engine::AudioGroup::Music, 0.5f);
    audio.setGroupVolume(engine::AudioGroup::Effects, 0.25f);
    EXPECT_FLOAT_EQ(audio.effectiveGain(music), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(audio.effectiveGain(effect), 0.5f * 0.8f * 0.25f);
    // A volume that is not a number counts as silence, and one above 1 is held at 1.
    audio.setMasterVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.effectiveGain(effect), 0.0f);
    audio.setGroupVolume(engine::AudioGroup::Music, 3.0f);
    EXPECT_FLOAT_EQ(audio.groupVolume(engine::AudioGroup::Music), 1.0f);
}

}  // namespace engine_audio_groups
