#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PngDecodeCheck.hpp"

// The fuzzer's corpus, replayed on every build: inputs that once reached new code in libpng or
// the decoder must keep decoding safely.
TEST(PngCorpusTest, EveryCorpusInputDecodesSafely) {
    const std::filesystem::path corpus = RUSHLINE_PNG_CORPUS_DIR;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(checkPngDecode(bytes), "") << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 100) << "the corpus folder is missing or was emptied";
}
