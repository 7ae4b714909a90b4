/*
 * Finds the decimal separator that goes with a POSIX locale name, by default the one in the
 * player's environment. The name is cut down to language and region, then looked up among the
 * regions that use a point and after that among the languages that use a comma. A name in neither
 * list gets a point.
 */
#include "game/profile/Culture.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace game {
namespace {

// Languages that write decimals with a comma in their usual regions.
constexpr std::array<std::string_view, 48> kCommaLanguages = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo", "fr",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn", "nb", "nl",
    "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tk", "tr", "uk", "uz", "vi",
};

// Regions whose usage differs from their language's: a decimal point there.
constexpr std::array<std::string_view, 13> kPointRegions = {
    "de_CH", "de_LI", "it_CH", "fr_CH", "es_MX", "es_US", "es_PR",
    "es_DO", "es_GT", "es_HN", "es_NI", "es_PA", "es_SV",
};

/// "pt_BR" from "pt_BR.UTF-8" or "pt_BR@euro".
std::string_view languageAndRegion(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

char separatorFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, but a set one ends the search even if its name is in
        // no list: LC_ALL=C with LANG=de_DE gives '.'.
        if (value && *value) {
            return decimalSeparatorOfCulture(value);
        }
    }
    return '.';
}

}  // namespace

char cultureDecimalSeparator() {
    // Initialised on the first call, so later changes to the environment have no effect.
    static const char separator = separatorFromEnvironment();
    return separator;
}

char decimalSeparatorOfCulture(std::string_view name) {
    const std::string_view locale = languageAndRegion(name);
    // Regions must be tested first: "de_CH" gets '.' here, although "de" is a comma language.
    if (std::find(kPointRegions.begin(), kPointRegions.end(), locale) != kPointRegions.end()) {
        return '.';
    }
    const std::string_view language = locale.substr(0, locale.find('_'));
    const bool comma = std::find(kCommaLanguages.begin(), kCommaLanguages.end(), language) !=
                       kCommaLanguages.end();
    return comma ? ',' : '.';
}

char otherDecimalSeparator(char separator) {
    return separator == '.' ? ',' : '.';
}

}  // namespace game
