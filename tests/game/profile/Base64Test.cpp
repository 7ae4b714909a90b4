#include "game/profile/Base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encodeBase64(bytesOf(plain)), encoded) << plain;
        EXPECT_EQ(decodeBase64(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64Test, RejectsMalformedText) {
    const std::vector<std::string> malformed = {
        "Zg",        // no padding
        "Zg=",       // short padding
        "Z===",      // too much padding
        "====",      // padding only
        "Zg==Zg==",  // padding before the end
        "Zm=v",      // padding inside a group
        "Zm9v\n",    // whitespace
        "Zm 9",      // space
        "Zm9-",      // URL-safe alphabet
        "Zh==",      // padding bits set
        "Zm9=",      // padding bits set
        std::string("Zm\0v", 4),
    };
    for (const auto& text : malformed) {
        EXPECT_FALSE(decodeBase64(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace game
