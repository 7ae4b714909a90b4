/*
 * Checks how a sound library chooses between real clips and silent ones. A recipe gives a name, a
 * length and a function that makes the clip. Until the library is set audible, find() hands out a
 * silent clip of that length and leaves the function alone; afterwards it makes the sound on first
 * request and keeps it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioLibrary.hpp"

namespace {

using engine::AudioClip;
using engine::AudioLibrary;

/// A library with one recipe that counts how often it is made.
class AudioLibraryTest : public ::testing::Test {
protected:
    AudioLibraryTest() {
        // The 50 samples at 100 per second last 0.5 s, the length declared beside them, so silent
        // and real clips agree.
        library.addRecipe("tone", 0.5, [this] {
            ++made;
            return AudioClip::fromSamples("tone", 100, std::vector<float>(50, 0.5f));
        });
    }

    AudioLibrary library;
    int made = 0;
};

TEST_F(AudioLibraryTest, ARunThatIsNotHeardGetsASilentClipOfTheLengthAndNeverMakesTheSound) {
    const auto clip = library.find("tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->samples().empty());
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(library.find("tone"), clip) << "the same stand-in every time";
    EXPECT_EQ(made, 0);
}

TEST_F(AudioLibraryTest, ARunThatIsHeardMakesEachSoundOnceWhenFirstAskedFor) {
    library.setAudible(true);
    EXPECT_EQ(made, 0) << "nothing made before it is asked for";
    const auto clip = library.find("tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples().size(), 50u);
    EXPECT_EQ(library.find("tone"), clip);
    EXPECT_EQ(made, 1);
}

TEST_F(AudioLibraryTest, BecomingAudibleReplacesTheSilentStandInsForLaterAskers) {
    const auto silent = library.find("tone");
    library.setAudible(true);
    const auto real = library.find("tone");
    EXPECT_TRUE(silent->samples().empty());
    EXPECT_EQ(real->samples().size(), 50u);
    // Switching back brings silence again, but the made sound is not made a second time.
    library.setAudible(false);
    EXPECT_TRUE(library.find("tone")->samples().empty()) << "a device that failed to open";
    EXPECT_EQ(made, 1);
}

TEST_F(AudioLibraryTest, UnknownNamesFindNothingAndAClipAddedByNameReplacesTheRecipe) {
    EXPECT_EQ(library.find("nothing"), nullptr);
    // The added clip wins even when audible, so the recipe never runs.
    const auto direct = AudioClip::silent("tone", 2.0);
    library.add("tone", direct);
    library.setAudible(true);
    EXPECT_EQ(library.find("tone"), direct);
    EXPECT_EQ(made, 0);
}

}  // namespace
