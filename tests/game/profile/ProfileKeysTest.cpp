/*
 * Checks the text of the profile keys and the number format inside them. Keys are built in steps:
 * a car name gets its prefix, and the prefix is then joined with a part name, an index or a pair
 * of floats. The floats go through the general number format, whose decimal separator is either
 * passed in or follows the global locale. Stored values are found by these exact strings, so a
 * changed character would make a key miss what was saved under it.
 */
#include "game/profile/ProfileKeys.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace game {
namespace {

TEST(ProfileKeysTest, ComposesKeysFromTheCarInstanceName) {
    const std::string car = keys::carKeyPrefix("2-BMW-1.18");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {car, "2-BMW-1.18(Clone)"},
        {keys::carKey(car, keys::kBodyColor), "2-BMW-1.18(Clone)BodyColor"},
        {keys::carKey(car, keys::kFrontCamber), "2-BMW-1.18(Clone)_FrontCamber"},
        {keys::plateKey(keys::carKeyPrefix(keys::kCarModelNames[12])),
         "plate12-Lamborghini(Clone)"},
        {keys::ownedColorKey(car, keys::kPaintColorNames[9]),
         "2-BMW-1.18(Clone)OwnedColorDarkblue"},
        {keys::ownedWheelKey(car, 10), "2-BMW-1.18(Clone)OwnedWheel10"},
        {keys::ownedCaliperKey(car, 0), "2-BMW-1.18(Clone)OwnedCaliper0"},
        {keys::ownedStickerKey(car, 7), "2-BMW-1.18(Clone)OwnedSticker7"},
        {keys::ownedCamberKey(car, -2.5f, -1.0f, '.'), "2-BMW-1.18(Clone)OwnedCamber-2.5-1"},
        {keys::ownedCamberKey(car, -2.5f, -1.0f, ','), "2-BMW-1.18(Clone)OwnedCamber-2,5-1"},
        {keys::ownedSuspKey(car, 0.05f, 0.1f, '.'), "2-BMW-1.18(Clone)OwnedSusp0.050.1"},
        {keys::ownedSuspKey(car, 0.05f, 0.1f, ','), "2-BMW-1.18(Clone)OwnedSusp0,050,1"},
    };
    // The two floats are joined with nothing between them, so 0.05 and 0.1 give "0.050.1", and a
    // comma separator gives "0,050,1".
    for (const auto& [composed, expected] : cases) {
        EXPECT_EQ(composed, expected);
    }
}

TEST(ProfileKeysTest, FormatsFloatsInTheGeneralNumberFormat) {
    const std::vector<std::pair<float, std::string>> cases = {
        {-2.5f, "-2.5"},
        {-1.0f, "-1"},
        {0.05f, "0.05"},
        {0.1f, "0.1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {60.0f, "60"},
        {1.0f / 3.0f, "0.33333334"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-10f, "1.5E-10"},
        {100000000.0f, "100000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(formatGeneralFloat(value, '.'), expected) << expected;
    }
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Sets the global locale for one test and puts the previous one back.
class GlobalLocale {
public:
    // Setting the global locale returns the one it replaces, so a single call both installs the
    // new locale and saves the old.
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale previous_;
};

TEST(ProfileKeysTest, CamberKeyFollowsTheCulturesDecimalSeparator) {
    const std::string car = keys::carKeyPrefix("0-VW-Golf");
    const std::string pointKey = keys::ownedCamberKey(car, -2.5f, -1.0f);
    EXPECT_EQ(pointKey, "0-VW-Golf(Clone)OwnedCamber-2.5-1");

    // The locale object takes ownership of the facet, so the bare new needs no delete. The point
    // key above has to be built before this line, while the separator is still a point.
    const GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(keys::ownedCamberKey(car, -2.5f, -1.0f), "0-VW-Golf(Clone)OwnedCamber-2,5-1");
    EXPECT_EQ(keys::ownedSuspKey(car, 0.1f, 0.2f), "0-VW-Golf(Clone)OwnedSusp0,10,2");
}

}  // namespace
}  // namespace game
