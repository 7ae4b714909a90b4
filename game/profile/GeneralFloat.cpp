/*
 * Writes a float as short text that reads back as the same float. The value is first split into
 * its shortest significant digits and a power of ten; the size of that power then chooses between
 * fixed and scientific notation. Sign, NaN, infinity and zero are settled beforehand, so the
 * helpers see positive finite magnitudes.
 */
#include "game/profile/GeneralFloat.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <string_view>

namespace game {
namespace {

// Fixed notation is kept up to this many integer digits even when the shortest form has fewer,
// so that 60 prints as "60", not "6E+01".
constexpr int kMinimumFixedDigits = 9;

struct Decimal {
    std::string digits;  // significant digits, no leading or trailing zeros
    int scale = 0;       // the value is 0.<digits> times ten to the power of scale
};

// Takes the digits and the exponent out of the shortest scientific text: 60 is written "6e+01",
// which gives the digits "6" and the scale 2, that is 0.6 times 100.
Decimal shortestDecimal(float magnitude) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t exponentAt = written.find('e');
    Decimal decimal;
    for (const char c : written.substr(0, exponentAt)) {
        if (c != '.') {
            decimal.digits += c;
        }
    }
    const std::string exponent(written.substr(exponentAt + 1));
    // atoi accepts the leading '+' of "+01". The added 1 moves the point from behind the first
    // digit to in front of it.
    decimal.scale = std::atoi(exponent.c_str()) + 1;
    return decimal;
}

// Pads the exponent to two digits: -5 gives "E-05", 10 gives "E+10".
std::string exponentText(int exponent) {
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2) {
        digits.insert(0, "0");
    }
    return std::string(exponent < 0 ? "E-" : "E+") + digits;
}

std::string scientific(const Decimal& decimal, char separator) {
    std::string text(1, decimal.digits[0]);
    if (decimal.digits.size() > 1) {
        text += separator;
        text += decimal.digits.substr(1);
    }
    return text + exponentText(decimal.scale - 1);
}

std::string fixed(const Decimal& decimal, char separator) {
    const int digitCount = static_cast<int>(decimal.digits.size());
    // The point lies before all digits: 0.05 has the digits "5" and the scale -1, so one zero
    // follows the separator.
    if (decimal.scale <= 0) {
        return std::string("0") + separator +
               std::string(static_cast<std::size_t>(-decimal.scale), '0') + decimal.digits;
    }
    if (decimal.scale >= digitCount) {
        return decimal.digits +
               std::string(static_cast<std::size_t>(decimal.scale - digitCount), '0');
    }
    const auto integerDigits = static_cast<std::size_t>(decimal.scale);
    return decimal.digits.substr(0, integerDigits) + separator +
           decimal.digits.substr(integerDigits);
}

}  // namespace

char localeDecimalSeparator() {
    // Reads the global locale anew on each call, so a change to it shows in the next number
    // formatted with the default separator.
    return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
}

std::string formatGeneralFloat(float value, char decimalSeparator) {
    if (std::isnan(value)) {
        return "NaN";
    }
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) {
        return sign + "Infinity";
    }
    // Zero has no significant digit to split off. Negative zero keeps its sign and prints as "-0".
    if (value == 0.0f) {
        return sign + "0";
    }
    const Decimal decimal = shortestDecimal(std::fabs(value));
    const int fixedLimit = std::max(static_cast<int>(decimal.digits.size()), kMinimumFixedDigits);
    // 0.0001 has the scale -3 and stays fixed; 0.00001 has -4 and becomes "1E-05". At the upper
    // end, 1e9 has the scale 10 and becomes "1E+09".
    const bool useScientific = decimal.scale > fixedLimit || decimal.scale < -3;
    return sign + (useScientific ? scientific(decimal, decimalSeparator)
                                 : fixed(decimal, decimalSeparator));
}

}  // namespace game
