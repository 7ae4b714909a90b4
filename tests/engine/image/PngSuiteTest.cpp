/*
 * Runs the PNG decoder over a directory of sample images. Valid images must decode to an expected
 * size, corrupt ones must be refused with a log line, and one picture stored in several ways must
 * give equal pixels. The tests load the directory into a map keyed by file name without its
 * extension, and the name then decides what is expected: a leading x marks a corrupt image, other
 * characters select the size or the counterpart to compare with.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PngCodec;
using Bytes = std::vector<std::uint8_t>;

const fs::path kSuite = RUSHLINE_PNGSUITE_DIR;

Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every image of the suite by name (without ".png").
std::map<std::string, Bytes> suiteImages() {
    std::map<std::string, Bytes> images;
    for (const auto& entry : fs::directory_iterator(kSuite)) {
        if (entry.path().extension() == ".png") {
            images.emplace(entry.path().stem().string(), readFile(entry.path()));
        }
    }
    return images;
}

/// The size the suite states for a valid image: 32x32, the sizes test "sNN" is NNxNN, and the
/// pixel-aspect tests and the logo have their own.
std::pair<int, int> statedSize(const std::string& name) {
    static const std::map<std::string, std::pair<int, int>> exceptions = {
        {"cdfn2c08", {8, 32}},
        {"cdhn2c08", {32, 8}},
        {"cdsn2c08", {8, 8}},
        {"PngSuite", {256, 256}},
    };
    if (const auto it = exceptions.find(name); it != exceptions.end()) {
        return it->second;
    }
    // The two characters after the s are the side, so "s05n3p02" gives 5x5. A name that starts
    // with s but has no digits there would make stoi throw.
    if (name[0] == 's') {
        const int side = std::stoi(name.substr(1, 2));
        return {side, side};
    }
    return {32, 32};
}

TEST(PngSuiteTest, EveryValidImageDecodesToItsStatedSize) {
    const auto images = suiteImages();
    // Pins the size of the suite, so an incomplete directory fails here instead of passing with
    // fewer images checked. The 175 files are the 161 valid ones counted below and the 14 corrupt
    // ones of the next test.
    ASSERT_EQ(images.size(), 175u);
    int valid = 0;
    for (const auto& [name, bytes] : images) {
        if (name[0] == 'x') {
            continue;
        }
        ++valid;
        const auto decoded = PngCodec().decode(bytes, name);
        ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error;
        EXPECT_EQ(std::make_pair(decoded.texture->width(), decoded.texture->height()),
                  statedSize(name))
            << name;
    }
    EXPECT_EQ(valid, 161);
}

TEST(PngSuiteTest, EveryCorruptImageIsRefusedWithALogLine) {
    int corrupt = 0;
    for (const auto& [name, bytes] : suiteImages()) {
        if (name[0] != 'x') {
            continue;
        }
        ++corrupt;
        engine::LogCapture log;
        const auto decoded = PngCodec().decode(bytes, name);
        EXPECT_FALSE(decoded.ok()) << name;
        EXPECT_TRUE(log.containsPart("PNG " + name + " refused: ")) << name;
    }
    EXPECT_EQ(corrupt, 14);
}

// The same picture stored another way must give the same pixels: interlaced and not, every
// compression level, the image data split into chunks of every size.
TEST(PngSuiteTest, TheSamePictureStoredDifferentlyDecodesToTheSamePixels) {
    const auto images = suiteImages();
    const auto pixels = [&](const std::string& name) {
        // at() throws for an absent name, so a pair without its counterpart fails the test.
        const auto decoded = PngCodec().decode(images.at(name), name);
        EXPECT_TRUE(decoded.ok()) << name;
        // Two failed decodes would compare equal as empty vectors; the expectation above has
        // already recorded the failure by then.
        return decoded.ok() ? decoded.texture->pixels() : Bytes{};
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, bytes] : images) {
        // A digit after the s marks a size test. In those and the "bas" names the fourth character
        // tells interlaced (i) from plain (n), so "basi0g01" is paired with "basn0g01".
        const bool sizeTest = name[0] == 's' && name[1] >= '0' && name[1] <= '9';
        if (name.size() == 8 && name[3] == 'i' && (name.starts_with("bas") || sizeTest)) {
            pairs.emplace_back(name, name.substr(0, 3) + 'n' + name.substr(4));
        }
    }
    for (const char* level : {"z03n2c08", "z06n2c08", "z09n2c08"}) {
        pairs.emplace_back(level, "z00n2c08");
    }
    for (const char* split : {"oi2n0g16", "oi4n0g16", "oi9n0g16"}) {
        pairs.emplace_back(split, "oi1n0g16");
    }
    // 33 interlaced images, 3 compression levels and 3 chunk splits.
    EXPECT_EQ(pairs.size(), 39u);
    for (const auto& [stored, reference] : pairs) {
        EXPECT_EQ(pixels(stored), pixels(reference)) << stored << " against " << reference;
    }
}

}  // namespace
