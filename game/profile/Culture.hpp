#pragma once

#include <string_view>

namespace game {

/// The decimal separator of the player's culture, read once from the environment (LC_ALL, then
/// LC_NUMERIC, then LANG, as POSIX orders them); '.' when none names a culture.
[[nodiscard]] char cultureDecimalSeparator();

/// The decimal separator of a culture named as POSIX names locales ("de_DE.UTF-8", "pt_BR",
/// "en_US@euro"): ',' for the languages and regions that write a decimal comma, else '.'.
[[nodiscard]] char decimalSeparatorOfCulture(std::string_view name);

/// The other of the two decimal separators: ',' for '.', '.' for anything else.
[[nodiscard]] char otherDecimalSeparator(char separator);

}  // namespace game
