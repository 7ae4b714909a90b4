/*
 * Checks the game's synthesised sounds: that every clip named by the shipped properties exists and
 * can be heard, that looped ones join smoothly, and that a silent run does without the samples.
 * synthesised() collects the real clips by name and assetClipNames() collects the names the data
 * asks for; the tests compare the two. GameSounds::addTo() fills an AudioLibrary, which hands out
 * clips without samples until it is made audible.
 */
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioLibrary.hpp"
#include "game/sounds/GameSounds.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace {

using Clips = std::map<std::string, std::shared_ptr<const engine::AudioClip>>;

// Gathers the clips in a map for lookup by name; emplace keeps the first if a name came twice.
Clips synthesised() {
    Clips clips;
    for (auto& [name, clip] : game::GameSounds::synthesise()) {
        clips.emplace(name, clip);
    }
    return clips;
}

/// Every clip name the shipped properties asset gives the game.
std::set<std::string> assetClipNames() {
    std::ifstream in(std::string(RUSHLINE_SHIPPED_ASSETS) +
                     "/KV_Assets/KV_VantorroProperties.json");
    // The last argument turns exceptions off, so a missing or broken file gives a discarded value,
    // which is reported as a test failure on the next line.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << "the shipped properties asset does not parse";
    const auto properties = racing::KV_VantorroProperties::fromJson(json);
    // A set, because the menu, the race and the single clips may share names and each needs
    // checking only once.
    std::set<std::string> names(properties.mainMenuClips.begin(), properties.mainMenuClips.end());
    names.insert(properties.gameplayClips.begin(), properties.gameplayClips.end());
    for (const std::string& name :
         {properties.buttonClickAudioClip, properties.nearMissAudioClip,
          properties.labelSlideAudioClip, properties.countingPointsAudioClip,
          properties.bombTimerAudioClip, properties.sirenAudioClip}) {
        names.insert(name);
    }
    return names;
}

TEST(GameSoundsTest, ASilentRunGetsEveryClipByNameWithTheLengthOfTheSynthesisedOne) {
    const Clips clips = synthesised();
    engine::AudioLibrary library;
    game::GameSounds::addTo(library);
    for (const auto& [name, clip] : clips) {
        const auto standIn = library.find(name);
        ASSERT_NE(standIn, nullptr) << name;
        EXPECT_TRUE(standIn->samples().empty()) << name << ": nothing synthesised unheard";
        // Half the duration of one sample is allowed, so the lengths may differ by rounding but
        // not by a whole sample.
        EXPECT_NEAR(standIn->length(), clip->length(), 0.5 / game::GameSounds::kSampleRate) << name;
    }
    library.setAudible(true);
    for (const auto& [name, clip] : clips) {
        // The clip is looked up again after the switch, and the comparison is exact, so synthesis
        // that varied from run to run would fail here.
        EXPECT_EQ(library.find(name)->samples(), clip->samples()) << name << ": heard, it is real";
    }
}

TEST(GameSoundsTest, EveryClipTheDataNamesIsSynthesisedAndAudible) {
    const Clips clips = synthesised();
    const std::set<std::string> names = assetClipNames();
    // Without this an empty list of names would pass the loop below with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const auto it = clips.find(name);
        ASSERT_NE(it, clips.end()) << "no synthesised clip named \"" << name << "\"";
        const auto& samples = it->second->samples();
        ASSERT_FALSE(samples.empty()) << name << " is silent";
        float peak = 0.0f;
        for (const float s : samples) {
            // Checked before the peak because std::max(peak, NaN) returns peak, and the bad sample
            // would go unnoticed.
            ASSERT_TRUE(std::isfinite(s)) << name << " holds a sample that is not a number";
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.1f) << name << " is too quiet to hear";
        EXPECT_LE(peak, 1.0f) << name << " clips";
    }
}

TEST(GameSoundsTest, LoopedSoundsJoinWithoutAClick) {
    const Clips clips = synthesised();
    for (const char* name : {game::GameSounds::kMenuMusic, game::GameSounds::kRaceMusic1,
                             game::GameSounds::kRaceMusic2, game::GameSounds::kEngine,
                             game::GameSounds::kHorn, game::GameSounds::kSiren}) {
        const auto& samples = clips.at(name)->samples();
        // The jump from the last sample to the first, against the largest step inside the clip.
        float largestStep = 0.0f;
        // Starts at 1 because each sample is compared with the one before it.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        }
        // When a clip loops, its first sample follows its last, so that jump should be no larger
        // than a step the clip already makes. With a largest step of 0.2 the join may be up to
        // 0.202.
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep * 1.01f)
            << name << " clicks where it loops";
    }
}

}  // namespace
