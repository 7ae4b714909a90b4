#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/sdl/SdlAudioOutput.hpp"
#include "engine/audio/synth/SoundBuilder.hpp"
#include "support/EngineFixture.hpp"

namespace {

constexpr double kHeldHz = 300.0;
constexpr double kFreeHz = 1200.0;

/// How strongly `hertz` sounds in one block of `samples` (Goertzel over a Hann window, which keeps
/// the other tone out), as an amplitude 0..1.
double blockLevel(const std::vector<float>& samples, std::size_t first, std::size_t count,
                  double hertz, int rate) {
    const double w = 2.0 * std::numbers::pi * hertz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(count - 1));
        const double s = samples[first + i] * hann + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = s;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    // The window passes half of a steady tone.
    return 4.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

/// How strongly `hertz` sounds over `count` samples from `first`: the median of 20 ms blocks. Where
/// the device's silence was cut out the tone jumps in phase, which would cancel it over one long
/// window; on a busy machine that happens often, but only in some blocks.
double toneLevel(const std::vector<float>& samples, std::size_t first, std::size_t count,
                 double hertz, int rate) {
    const auto block = static_cast<std::size_t>(rate / 50);
    std::vector<double> levels;
    for (std::size_t start = first; start + block <= std::min(first + count, samples.size());
         start += block) {
        levels.push_back(blockLevel(samples, start, block, hertz, rate));
    }
    if (levels.empty()) {
        return 0.0;
    }
    const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
    std::nth_element(levels.begin(), middle, levels.end());
    return *middle;
}

/// `samples` with every stretch of silence taken out. The device plays silence wherever its
/// queue ran dry (the lead, a late frame on a busy machine); that is not part of the mix.
std::vector<float> withoutGaps(const std::vector<float>& samples) {
    constexpr float kFloor = 0.01F;
    constexpr std::size_t kGap = 64;  // far longer than a zero crossing of the test's tones
    std::vector<float> kept;
    std::size_t quietFrom = 0;
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        if (i < samples.size() && std::abs(samples[i]) <= kFloor) {
            continue;
        }
        if (i - quietFrom < kGap) {
            kept.insert(kept.end(), samples.begin() + static_cast<std::ptrdiff_t>(quietFrom),
                        samples.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (i < samples.size()) {
            kept.push_back(samples[i]);
        }
        quietFrom = i + 1;
    }
    return kept;
}

/// The game's device path with SDL's disk driver standing in for a sound card: what the
/// device plays lands in a file the test reads back.
class SdlAudioOutputTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() /
               ("rushline-audio-" + std::to_string(::getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }

    engine::AudioSource& tone(const char* name, double hertz, bool ignoresPause) {
        engine::SoundBuilder sound(1.0, 22050, true);
        sound.note(0.0, 1.0, engine::SoundBuilder::Wave::Sine, hertz, hertz, 0.4f, {0, 0, 1, 0});
        auto& source = engine.createEntity(name).addComponent<engine::AudioSource>();
        source.setPlayOnAwake(false);
        source.setClip(sound.build(name));
        source.setLoop(true);
        source.setIgnoreListenerPause(ignoresPause);
        source.play();
        return source;
    }

    /// Runs frames paced by the wall clock, as a windowed run does, for `seconds`.
    void play(double seconds) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto now = Clock::now();
            engine.frame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }

    std::vector<float> played() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    std::filesystem::path file;
    engine::AudioSystem& audio = engine.addModule(std::make_unique<engine::AudioSystem>(engine));
};

TEST_F(SdlAudioOutputTest, ListenerPauseHoldsPausedSourcesWhileAnIgnoringSourcePlaysOn) {
    engine::SdlAudioOutput::Settings settings;
    settings.channels = 1;
    settings.sampleRate = 22050;
    // SDL's disk driver writes slower than real time, the more so on a busy machine: keep the
    // backlog rather than cut it, so that every mixed sample is played.
    settings.maxQueued = 60.0;
    std::string error;
    auto output = engine::SdlAudioOutput::open(audio, settings, error);
    ASSERT_TRUE(output) << error;
    const int rate = output->sampleRate();
    const int channels = output->channels();
    auto& device = engine.addModule(std::move(output));
    tone("Held", kHeldHz, false);
    tone("Free", kFreeHz, true);

    audio.setListenerPaused(true);
    play(0.6);
    audio.setListenerPaused(false);
    play(0.6);
    while (device.queuedSeconds() > 0.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    engine.shutdown();

    std::vector<float> mono;
    const std::vector<float> interleaved = played();
    for (std::size_t i = 0; i < interleaved.size(); i += static_cast<std::size_t>(channels)) {
        mono.push_back(interleaved[i]);
    }
    mono = withoutGaps(mono);
    ASSERT_GT(mono.size(), static_cast<std::size_t>(rate)) << "the device played too little";
    const auto window = static_cast<std::size_t>(rate / 5);
    const auto pausedAt = static_cast<std::size_t>(rate / 10);
    const std::size_t resumedAt = mono.size() - window - static_cast<std::size_t>(rate / 10);
    EXPECT_GT(toneLevel(mono, pausedAt, window, kFreeHz, rate), 0.1) << "paused: ignoring source";
    EXPECT_LT(toneLevel(mono, pausedAt, window, kHeldHz, rate), 0.02) << "paused: held source";
    EXPECT_GT(toneLevel(mono, resumedAt, window, kFreeHz, rate), 0.1) << "resumed: ignoring source";
    EXPECT_GT(toneLevel(mono, resumedAt, window, kHeldHz, rate), 0.1) << "resumed: held source";
}

}  // namespace
