#include "game/sounds/GameSounds.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/synth/SoundBuilder.hpp"

namespace game {
namespace {

using engine::SoundBuilder;
using Wave = SoundBuilder::Wave;
using engine::Envelope;
using Clip = std::shared_ptr<const engine::AudioClip>;

/// One chord of a progression: its root as a MIDI note and whether it is minor.
struct Chord {
    int root = 57;
    bool minor = true;
};

/// A looping track of eight bars in four-four: two bars per chord.
struct Track {
    double beatsPerMinute = 120.0;
    std::array<Chord, 4> chords;
    /// A kick on every beat (race), or on one and three (menu).
    bool fourOnTheFloor = true;
    /// A sixteenth-note arpeggio over the chords.
    bool arpeggio = true;
    float drumLevel = 0.8f;
};

constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

std::array<int, 3> chordNotes(const Chord& chord) {
    return {chord.root, chord.root + (chord.minor ? 3 : 4), chord.root + 7};
}

void addDrums(SoundBuilder& sound, const Track& track, double beat) {
    const Envelope hit{0.001, 0.03, 0.3, 0.05};
    for (int b = 0; b < kBars * kBeatsPerBar; ++b) {
        const double at = b * beat;
        if (track.fourOnTheFloor || b % 2 == 0) {
            sound.note(at, 0.22, Wave::Sine, 130.0, 42.0, 0.9f * track.drumLevel, hit);
        }
        if (b % 2 == 1) {
            sound.noise(at, 0.16, 0.35f * track.drumLevel, 0.5f, true, hit);
        }
        for (int half = 0; half < 2; ++half) {
            sound.noise(at + half * beat * 0.5, 0.05, 0.12f * track.drumLevel, 0.9f, true,
                        {0.001, 0.01, 0.2, 0.03});
        }
    }
}

void addHarmony(SoundBuilder& sound, const Track& track, double beat) {
    const double bar = beat * kBeatsPerBar;
    for (int c = 0; c < 4; ++c) {
        const Chord& chord = track.chords[static_cast<std::size_t>(c)];
        const double chordStart = c * 2 * bar;
        const auto notes = chordNotes(chord);
        for (const int n : notes) {
            sound.note(chordStart, 2 * bar, Wave::Triangle, SoundBuilder::midiHertz(n),
                       SoundBuilder::midiHertz(n), 0.07f, {0.3, 0.5, 0.8f, 0.4});
        }
        for (int e = 0; e < 16; ++e) {
            const int bassNote = chord.root - 24 + (e % 4 == 3 ? 7 : 0);
            sound.note(chordStart + e * beat * 0.5, beat * 0.45, Wave::Saw,
                       SoundBuilder::midiHertz(bassNote), SoundBuilder::midiHertz(bassNote), 0.22f,
                       {0.005, 0.1, 0.6f, 0.05});
        }
        if (!track.arpeggio) {
            continue;
        }
        for (int s = 0; s < 32; ++s) {
            const int n = notes[static_cast<std::size_t>(s % 3)] + 12 * (s % 6 < 3 ? 0 : 1);
            sound.note(chordStart + s * beat * 0.25, beat * 0.2, Wave::Square,
                       SoundBuilder::midiHertz(n), SoundBuilder::midiHertz(n), 0.05f,
                       {0.002, 0.05, 0.3f, 0.03});
        }
    }
}

Clip music(const char* name, const Track& track) {
    const double beat = 60.0 / track.beatsPerMinute;
    SoundBuilder sound(beat * kBars * kBeatsPerBar, GameSounds::kSampleRate, true);
    addDrums(sound, track, beat);
    addHarmony(sound, track, beat);
    return sound.lowPass(6000.0).normalize(0.8f).build(name);
}

Clip engineLoop() {
    // Whole cycles of every partial fit the loop, so it repeats without a seam at any pitch.
    SoundBuilder sound(1.0, GameSounds::kSampleRate, true);
    const Envelope steady{0.0, 0.0, 1.0f, 0.0};
    sound.note(0.0, 1.0, Wave::Saw, 50.0, 50.0, 0.5f, steady)
        .note(0.0, 1.0, Wave::Square, 100.0, 100.0, 0.25f, steady)
        .note(0.0, 1.0, Wave::Sine, 25.0, 25.0, 0.4f, steady)
        .note(0.0, 1.0, Wave::Triangle, 150.0, 150.0, 0.15f, steady);
    return sound.lowPass(700.0).normalize(0.7f).build(GameSounds::kEngine);
}

Clip horn() {
    SoundBuilder sound(0.5, GameSounds::kSampleRate, true);
    const Envelope steady{0.0, 0.0, 1.0f, 0.0};
    sound.note(0.0, 0.5, Wave::Square, 400.0, 400.0, 0.5f, steady)
        .note(0.0, 0.5, Wave::Square, 500.0, 500.0, 0.5f, steady);
    return sound.lowPass(2500.0).normalize(0.7f).build(GameSounds::kHorn);
}

Clip siren() {
    // A wail up and down once a loop; the pitch's mean times the length is a whole number of
    // cycles, so the loop is seamless.
    constexpr double kLength = 2.0;
    SoundBuilder sound(kLength, GameSounds::kSampleRate, true);
    sound.tone(
        0.0, kLength, Wave::Saw,
        [](double t) { return 900.0 - 300.0 * std::cos(2.0 * std::numbers::pi * t / kLength); },
        0.6f, {0.0, 0.0, 1.0f, 0.0});
    return sound.lowPass(3000.0).normalize(0.7f).build(GameSounds::kSiren);
}

Clip crash() {
    SoundBuilder sound(1.2, GameSounds::kSampleRate, false);
    sound.noise(0.0, 1.2, 0.9f, 0.15f, false, {0.002, 0.25, 0.3f, 0.7})
        .noise(0.0, 0.6, 0.5f, 0.8f, true, {0.001, 0.1, 0.2f, 0.4})
        .note(0.0, 0.5, Wave::Sine, 90.0, 35.0, 0.9f, {0.002, 0.1, 0.5f, 0.3});
    return sound.normalize(0.95f).build(GameSounds::kCrash);
}

Clip nearMiss() {
    SoundBuilder sound(0.6, GameSounds::kSampleRate, false);
    sound.noise(0.0, 0.6, 0.7f, 0.35f, false, {0.15, 0.1, 0.8f, 0.35})
        .note(0.0, 0.5, Wave::Sine, 900.0, 300.0, 0.25f, {0.1, 0.1, 0.7f, 0.3});
    return sound.normalize(0.8f).build(GameSounds::kNearMiss);
}

Clip buttonClick() {
    SoundBuilder sound(0.06, GameSounds::kSampleRate, false);
    sound.note(0.0, 0.05, Wave::Sine, 2000.0, 1400.0, 0.8f, {0.001, 0.02, 0.2f, 0.02})
        .noise(0.0, 0.01, 0.3f, 0.9f, true, {0.0005, 0.003, 0.3f, 0.005});
    return sound.normalize(0.7f).build(GameSounds::kButtonClick);
}

Clip labelSlide() {
    SoundBuilder sound(0.3, GameSounds::kSampleRate, false);
    sound.noise(0.0, 0.3, 0.6f, 0.6f, true, {0.05, 0.05, 0.7f, 0.2})
        .note(0.0, 0.25, Wave::Triangle, 400.0, 1200.0, 0.3f, {0.02, 0.05, 0.6f, 0.15});
    return sound.normalize(0.6f).build(GameSounds::kLabelSlide);
}

Clip countingPoints() {
    // One tick; the results panel loops it while a figure counts up.
    SoundBuilder sound(0.07, GameSounds::kSampleRate, true);
    sound.note(0.0, 0.03, Wave::Square, 1500.0, 1500.0, 0.5f, {0.001, 0.01, 0.4f, 0.01});
    return sound.lowPass(5000.0).normalize(0.5f).build(GameSounds::kCountingPoints);
}

Clip bombTimer() {
    // A beep at the start of each second when looped.
    SoundBuilder sound(1.0, GameSounds::kSampleRate, true);
    sound.note(0.0, 0.15, Wave::Sine, 1000.0, 1000.0, 0.8f, {0.002, 0.02, 0.8f, 0.03})
        .note(0.0, 0.15, Wave::Square, 2000.0, 2000.0, 0.1f, {0.002, 0.02, 0.8f, 0.03});
    return sound.normalize(0.7f).build(GameSounds::kBombTimer);
}

Clip wheelSpin() {
    // The pointer's ratchet, one click each time a sector passes it, through the lucky wheel's
    // whole spin: eight turns of eight sectors over 20 seconds, easing out as the cube of the
    // time left, so the clicks slow down with the wheel and the last one lands as it stops.
    constexpr double kLength = 20.0;
    constexpr int kClicks = 8 * 8;
    SoundBuilder sound(kLength + 0.05, GameSounds::kSampleRate, false);
    for (int i = 1; i <= kClicks; ++i) {
        const double travelled = static_cast<double>(i) / kClicks;
        const double at = kLength * (1.0 - std::cbrt(1.0 - travelled)) - 0.02;
        sound.noise(at, 0.02, 0.6f, 0.8f, true, {0.0005, 0.005, 0.3f, 0.01})
            .note(at, 0.02, Wave::Square, 1800.0, 1800.0, 0.15f, {0.0005, 0.005, 0.3f, 0.01});
    }
    return sound.normalize(0.6f).build(GameSounds::kWheelSpin);
}

}  // namespace

std::vector<GameSounds::Recipe> GameSounds::recipes() {
    // The music's length: eight bars of four beats.
    auto musicSeconds = [](double beatsPerMinute) {
        return 60.0 / beatsPerMinute * kBars * kBeatsPerBar;
    };
    static const Track menu{
        96.0, {{{57, true}, {53, false}, {48, false}, {55, false}}}, false, false, 0.6f};
    static const Track race1{
        128.0, {{{52, true}, {48, false}, {55, false}, {50, false}}}, true, true, 0.9f};
    static const Track race2{
        140.0, {{{50, true}, {46, false}, {53, false}, {48, false}}}, true, true, 1.0f};
    return {
        {kMenuMusic, musicSeconds(menu.beatsPerMinute), [] { return music(kMenuMusic, menu); }},
        {kRaceMusic1, musicSeconds(race1.beatsPerMinute), [] { return music(kRaceMusic1, race1); }},
        {kRaceMusic2, musicSeconds(race2.beatsPerMinute), [] { return music(kRaceMusic2, race2); }},
        {kEngine, 1.0, engineLoop},
        {kHorn, 0.5, horn},
        {kSiren, 2.0, siren},
        {kCrash, 1.2, crash},
        {kNearMiss, 0.6, nearMiss},
        {kButtonClick, 0.06, buttonClick},
        {kLabelSlide, 0.3, labelSlide},
        {kCountingPoints, 0.07, countingPoints},
        {kBombTimer, 1.0, bombTimer},
        {kWheelSpin, 20.05, wheelSpin},
    };
}

std::vector<std::pair<std::string, Clip>> GameSounds::synthesise() {
    std::vector<std::pair<std::string, Clip>> clips;
    for (const Recipe& recipe : recipes()) {
        clips.emplace_back(recipe.name, recipe.make());
    }
    return clips;
}

void GameSounds::addTo(engine::AudioLibrary& library) {
    for (const Recipe& recipe : recipes()) {
        // A whole number of samples, as the synthesised clip has.
        const double seconds = std::ceil(recipe.seconds * kSampleRate) / kSampleRate;
        library.addRecipe(recipe.name, seconds, recipe.make);
    }
}

}  // namespace game
