#pragma once

#include <string>

namespace game {

/// The decimal separator of the C++ global locale (the player's culture once the game has set it).
[[nodiscard]] char localeDecimalSeparator();

/// A float in the general number format that stored keys are made with: the shortest digits that
/// read back as the same float, no trailing zeros, fixed notation from 0.0001 up to nine integer
/// digits (more when the shortest form has more), scientific beyond ("-2.5", "-1", "0.05",
/// "1E-05", "1E+10").
[[nodiscard]] std::string formatGeneralFloat(float value,
                                             char decimalSeparator = localeDecimalSeparator());

}  // namespace game
