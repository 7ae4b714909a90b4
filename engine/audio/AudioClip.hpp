#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound: mono float samples at a sample rate, or only a length for a sound whose data a
/// headless run does not load (it plays, and ends, in silence). Clips are shared and immutable.
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    /// A clip of `samples` (-1..1) at `sampleRate`; a rate below 1 logs a line and falls back to
    /// the default.
    [[nodiscard]] static std::shared_ptr<const AudioClip> fromSamples(std::string name,
                                                                      int sampleRate,
                                                                      std::vector<float> samples);
    /// A silent clip `seconds` long; a negative or non-finite length counts as 0.
    [[nodiscard]] static std::shared_ptr<const AudioClip> silent(std::string name, double seconds);

    /// The name it was made with, for logs.
    [[nodiscard]] const std::string& name() const { return name_; }
    /// Samples per second.
    [[nodiscard]] int sampleRate() const { return sampleRate_; }
    /// Empty for a silent clip.
    [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
    /// In seconds.
    [[nodiscard]] double length() const { return length_; }

private:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples, double length);

    std::string name_;
    int sampleRate_ = kDefaultSampleRate;
    std::vector<float> samples_;
    double length_ = 0.0;
};

}  // namespace engine
