/*
 * Replays the stored corpus through checkDecode with one expectation per file, so a failing input
 * is named and the others still run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DecodeCheck.hpp"

TEST(DecodeCorpus, EveryCorpusInputDecodesSafely) {
    const std::filesystem::path corpus = NETPLAY_DECODE_CORPUS;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The empty braces are the end-of-stream iterator.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(checkDecode(bytes), "") << entry.path().filename();
        ++replayed;
    }
    // An empty folder would otherwise run the loop zero times and pass.
    EXPECT_GT(replayed, 0) << "the corpus folder is missing";
}
