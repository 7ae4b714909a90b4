/*
 * Synthesises mono audio as float samples in one buffer. The part methods compute an oscillator or
 * noise value per sample, scale it by gain and envelope, and hand it to add, which mixes it over
 * what is already there. lowPass and normalize rewrite the whole buffer, so they affect just the
 * parts added before them and their place in a call chain matters. build passes the current
 * samples to an AudioClip and leaves the builder unchanged.
 */
#include "engine/audio/synth/SoundBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Radians in one cycle; oscillator phases are counted in cycles from 0 to 1.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

// The length rounds up and is at least one sample, so add can take a remainder by the size and
// lowPass can read the last sample. Half a second at 44100 gives 22050 samples.
SoundBuilder::SoundBuilder(double seconds, int sampleRate, bool looping)
    : samples_(
          static_cast<std::size_t>(std::max(1.0, std::ceil(seconds * std::max(sampleRate, 1))))),
      sampleRate_(std::max(sampleRate, 1)),
      looping_(looping) {}

// Twelve notes double the frequency: note 81 is 440 * 2^(12/12) = 880 Hz.
double SoundBuilder::midiHertz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

float SoundBuilder::oscillator(Wave wave, double p) {
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5, then falls back to -1.
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            break;
    }
    return static_cast<float>(2.0 * p - 1.0);
}

// Computes attack, decay or sustain first, then multiplies the release over it, so a part too
// short to reach its sustain still fades out from the level it has. With the default envelope and
// a length of 0.2, t = 0.03 gives 1 - 0.2 * 0.025 / 0.05 = 0.9, and t = 0.175 gives 0.8 * 0.5 =
// 0.4. Zero attack, decay or release skips its stage, which also avoids dividing by zero.
float SoundBuilder::envelopeAt(const Envelope& e, double t, double length) {
    double level = 0.0;
    if (t < e.attack) {
        level = t / e.attack;
    } else if (e.decay > 0.0 && t < e.attack + e.decay) {
        level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
    } else {
        level = e.sustain;
    }
    const double untilEnd = length - t;
    if (e.release > 0.0 && untilEnd < e.release) {
        level *= std::max(0.0, untilEnd / e.release);
    }
    return static_cast<float>(level);
}

void SoundBuilder::add(std::int64_t index, float value) {
    const auto count = static_cast<std::int64_t>(samples_.size());
    if (looping_) {
        // In a loop of 100 samples, index 103 lands on sample 3.
        index %= count;
    } else if (index >= count) {
        return;
    }
    samples_[static_cast<std::size_t>(index)] += value;
}

SoundBuilder& SoundBuilder::note(double startSeconds, double seconds, Wave wave, double fromHz,
                                 double toHz, float gain, const Envelope& envelope) {
    // Its own loop rather than `tone`: music is thousands of notes, and a per-sample call
    // through std::function and pow would make start-up slow.
    const auto first = static_cast<std::int64_t>(std::llround(startSeconds * sampleRate_));
    const auto count = static_cast<std::int64_t>(seconds * sampleRate_);
    if (count <= 0) {
        return *this;
    }
    const double dt = 1.0 / sampleRate_;
    // A glide needs two positive pitches; otherwise the note holds fromHz.
    const double ratio = fromHz > 0.0 && toHz > 0.0 ? toHz / fromHz : 1.0;
    // The factor which, applied once per sample, multiplies the pitch by the whole ratio after
    // count samples. It divides by count, hence the early return above.
    const double step = std::pow(ratio, 1.0 / static_cast<double>(count));
    double hertz = fromHz;
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        add(first + i, oscillator(wave, phase) * gain * envelopeAt(envelope, t, seconds));
        phase += hertz * dt;
        // One subtraction is enough while the pitch stays below the sample rate.
        phase -= phase >= 1.0 ? 1.0 : 0.0;
        hertz *= step;
    }
    return *this;
}

SoundBuilder& SoundBuilder::tone(double startSeconds, double seconds, Wave wave,
                                 const std::function<double(double)>& hertzAt, float gain,
                                 const Envelope& envelope) {
    const auto first = static_cast<std::int64_t>(std::llround(startSeconds * sampleRate_));
    const auto count = static_cast<std::int64_t>(seconds * sampleRate_);
    const double dt = 1.0 / sampleRate_;
    // The phase is summed sample by sample rather than computed from t, so a changing pitch bends
    // the wave without a jump.
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        add(first + i, oscillator(wave, phase) * gain * envelopeAt(envelope, t, seconds));
        phase += hertzAt(t) * dt;
        // The callback may return any pitch, even a negative one; floor brings the phase back into
        // one cycle in either direction.
        phase -= std::floor(phase);
    }
    return *this;
}

SoundBuilder& SoundBuilder::noise(double startSeconds, double seconds, float gain, float brightness,
                                  bool highPass, const Envelope& envelope) {
    const auto first = static_cast<std::int64_t>(std::llround(startSeconds * sampleRate_));
    const auto count = static_cast<std::int64_t>(seconds * sampleRate_);
    const float a = std::clamp(brightness, 0.001f, 1.0f);
    // Running state of the low-pass; subtracting it from the white noise leaves the high part.
    float low = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        // xorshift: the same noise on every run, so the game's sounds never change between runs.
        noiseState_ ^= noiseState_ << 13;
        noiseState_ ^= noiseState_ >> 17;
        noiseState_ ^= noiseState_ << 5;
        // Maps the 32-bit state to about -1..1. The state carries on between calls, so two bursts
        // from one builder differ.
        const float white = static_cast<float>(noiseState_) / 2147483648.0f - 1.0f;
        low += a * (white - low);
        const float value = highPass ? white - low : low;
        const double t = static_cast<double>(i) / sampleRate_;
        add(first + i, value * gain * envelopeAt(envelope, t, seconds));
    }
    return *this;
}

SoundBuilder& SoundBuilder::lowPass(double cutoffHz) {
    // The floor of 1 Hz keeps a zero or negative cutoff from dividing by zero.
    const double rc = 1.0 / (kTwoPi * std::max(cutoffHz, 1.0));
    const auto a = static_cast<float>((1.0 / sampleRate_) / (rc + 1.0 / sampleRate_));
    // A looping sound starts filtered from where its end leaves off, so the seam stays smooth.
    float state = looping_ ? samples_.back() : 0.0f;
    for (float& s : samples_) {
        state += a * (s - state);
        s = state;
    }
    return *this;
}

SoundBuilder& SoundBuilder::normalize(float peak) {
    float loudest = 0.0f;
    for (const float s : samples_) {
        loudest = std::max(loudest, std::abs(s));
    }
    // Silence has no loudest sample to divide by. Otherwise a peak of 0.8 over a loudest sample of
    // 1.6 scales everything by 0.5.
    if (loudest > 0.0f) {
        const float scale = peak / loudest;
        for (float& s : samples_) {
            s *= scale;
        }
    }
    return *this;
}

std::shared_ptr<const AudioClip> SoundBuilder::build(std::string name) const {
    return AudioClip::fromSamples(std::move(name), sampleRate_, samples_);
}

}  // namespace engine
