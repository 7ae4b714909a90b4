#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {
class AudioLibrary;
}

namespace game {

/// The game's own sounds, synthesised in code (a fraction of a second, a few megabytes): menu
/// and race music, the engine, horn, siren, crash, near miss, button click, label slide, point
/// counting, bomb timer and lucky-wheel spin. The library makes each when first needed in a run
/// that is heard; headless runs get silent clips of the same names and lengths, so data files
/// name them the same way everywhere.
class GameSounds {
public:
    /// Clip names as the data files use them.
    static constexpr const char* kMenuMusic = "menu-music-1";
    static constexpr const char* kRaceMusic1 = "race-music-1";
    static constexpr const char* kRaceMusic2 = "race-music-2";
    static constexpr const char* kButtonClick = "button-click";
    static constexpr const char* kNearMiss = "near-miss";
    static constexpr const char* kLabelSlide = "label-slide";
    static constexpr const char* kCountingPoints = "counting-points";
    static constexpr const char* kBombTimer = "bomb-timer";
    static constexpr const char* kSiren = "siren";
    /// A seamless loop the vehicle pitches with its rpm.
    static constexpr const char* kEngine = "engine";
    /// A seamless loop held while the horn is.
    static constexpr const char* kHorn = "horn";
    static constexpr const char* kCrash = "crash";
    static constexpr const char* kWheelSpin = "wheel-spin";

    /// A clip's name, length and the code that synthesises it.
    struct Recipe {
        const char* name;
        double seconds;
        std::function<std::shared_ptr<const engine::AudioClip>()> make;
    };

    /// Every clip's recipe.
    [[nodiscard]] static std::vector<Recipe> recipes();
    /// Every clip with its name, synthesised now.
    [[nodiscard]] static std::vector<
        std::pair<std::string, std::shared_ptr<const engine::AudioClip>>>
    synthesise();
    /// Adds every clip's recipe to `library` under its name.
    static void addTo(engine::AudioLibrary& library);

    /// The sample rate of every clip: enough for game sounds, half the memory of CD rate.
    static constexpr int kSampleRate = 22050;
};

}  // namespace game
