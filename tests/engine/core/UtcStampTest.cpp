/*
 * Checks the stamp's digit layout, then turns it back into a time that must lie between clock
 * readings taken just before and after it was made.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>

#include "engine/core/UtcStamp.hpp"

namespace {

TEST(UtcStampTest, NamesTheCurrentUtcSecondAsDigitsAroundAT) {
    const std::time_t before = std::time(nullptr);
    const std::string stamp = engine::utcStamp();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}T\d{6})"))) << stamp;
    std::tm parts{};
    ASSERT_EQ(std::sscanf(stamp.c_str(), "%4d%2d%2dT%2d%2d%2d", &parts.tm_year, &parts.tm_mon,
                          &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec),
              6);
    // tm counts years from 1900 and months from 0; timegm reads the fields as UTC, where mktime
    // would apply the local zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const std::time_t named = timegm(&parts);
    EXPECT_GE(named, before) << stamp;
    EXPECT_LE(named, after) << stamp;
}

}  // namespace
