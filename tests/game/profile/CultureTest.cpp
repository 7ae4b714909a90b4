/*
 * Checks which decimal separator a locale name implies, and that the two separators map to each
 * other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/profile/Culture.hpp"

namespace {

TEST(CultureTest, LocaleNamesGiveTheirCulturesDecimalSeparator) {
    struct Case {
        const char* name;
        char separator;
    };
    // The region can decide within a language: de_DE has a comma, de_CH a dot. An encoding or
    // modifier after the name changes nothing, and empty or unknown names fall back to a dot.
    const std::vector<Case> cases{
        {"C", '.'},
        {"POSIX", '.'},
        {"C.UTF-8", '.'},
        {"en_US.UTF-8", '.'},
        {"en_GB", '.'},
        {"ja_JP.UTF-8", '.'},
        {"de_DE.UTF-8", ','},
        {"de_DE@euro", ','},
        {"fr_FR", ','},
        {"tr_TR.UTF-8", ','},
        {"pt_BR.UTF-8", ','},
        {"ru_RU", ','},
        {"de_CH.UTF-8", '.'},
        {"es_ES", ','},
        {"es_MX.UTF-8", '.'},
        {"nl", ','},
        {"", '.'},
        {"xx_YY", '.'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::decimalSeparatorOfCulture(c.name), c.separator) << c.name;
    }
    EXPECT_EQ(game::otherDecimalSeparator('.'), ',');
    EXPECT_EQ(game::otherDecimalSeparator(','), '.');
}

}  // namespace
