/*
 * Builds clips through two factories that settle the rate and length before the private
 * constructor stores them. A clip either carries samples, with its length worked out from their
 * count, or carries none and takes its length from the caller.
 */
#include "engine/audio/AudioClip.hpp"

#include <cmath>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples, double length)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      samples_(std::move(samples)),
      length_(length) {}

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, int sampleRate,
                                                        std::vector<float> samples) {
    if (sampleRate < 1) {
        Log::warning("AudioClip " + name + ": sample rate " + std::to_string(sampleRate) +
                     " refused, using " + std::to_string(kDefaultSampleRate));
        sampleRate = kDefaultSampleRate;
    }
    // Taken before `samples` is moved from, and after the rate check so it cannot divide by zero:
    // 22050 samples at 44100 last 0.5 s.
    const double length = static_cast<double>(samples.size()) / sampleRate;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, std::move(samples), length));
}

std::shared_ptr<const AudioClip> AudioClip::silent(std::string name, double seconds) {
    const double length = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), kDefaultSampleRate, {}, length));
}

}  // namespace engine
