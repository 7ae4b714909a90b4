#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/synth/Envelope.hpp"

namespace engine {

/// Builds a mono sound in memory from simple parts: oscillator notes with pitch sweeps, filtered
/// noise bursts, and whole-buffer filters. A looping sound wraps whatever runs past its end back
/// to its start, so it loops without a seam.
class SoundBuilder {
public:
    /// The shape of an oscillator.
    enum class Wave { Sine, Triangle, Square, Saw };

    /// A silent sound `seconds` long at `sampleRate` (at least one sample).
    SoundBuilder(double seconds, int sampleRate, bool looping);

    /// Adds a note of `wave` from `startSeconds` for `seconds`, its pitch gliding from `fromHz` to
    /// `toHz` (exponentially, as ears hear pitch), shaped by `envelope`.
    SoundBuilder& note(double startSeconds, double seconds, Wave wave, double fromHz, double toHz,
                       float gain, const Envelope& envelope = {});
    /// Adds a tone whose pitch follows `hertzAt(seconds into the tone)`.
    SoundBuilder& tone(double startSeconds, double seconds, Wave wave,
                       const std::function<double(double)>& hertzAt, float gain,
                       const Envelope& envelope = {});
    /// Adds noise through a one-pole filter: `brightness` near 1 keeps the hiss, near 0 keeps
    /// only the rumble; `highPass` removes the rumble instead.
    SoundBuilder& noise(double startSeconds, double seconds, float gain, float brightness,
                        bool highPass, const Envelope& envelope = {});
    /// Softens the whole sound through a one-pole low-pass at `cutoffHz`.
    SoundBuilder& lowPass(double cutoffHz);
    /// Scales the sound so its loudest sample reaches `peak`; silence stays silent.
    SoundBuilder& normalize(float peak);

    /// The sound so far, -1..1 unless parts were stacked louder (see `normalize`).
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
    /// Samples per second.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// The finished clip named `name`.
    [[nodiscard]] std::shared_ptr<const AudioClip> build(std::string name) const;

    /// The frequency of a MIDI note number (69 is A4, 440 Hz).
    [[nodiscard]] static double midiHertz(int note);

private:
    /// The wave at `phase`, 0 (inclusive) to 1 (exclusive) through one cycle.
    [[nodiscard]] static float oscillator(Wave wave, double phase);
    [[nodiscard]] static float envelopeAt(const Envelope& envelope, double t, double length);
    /// Adds `value` at sample `index` from the part's start, wrapping or dropping past the end.
    void add(std::int64_t index, float value);

    std::vector<float> samples_;
    int sampleRate_;
    bool looping_;
    std::uint32_t noiseState_ = 0x9E3779B9u;
};

}  // namespace engine
