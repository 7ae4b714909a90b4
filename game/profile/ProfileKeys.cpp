/*
 * Composes the per-car key text of the stored profile from the header's constants. carKeyPrefix
 * turns a model name into the car prefix, which the other builders take as their first argument;
 * carKey appends a word to it, and the ownership keys add an index, a colour name or two numbers
 * after that word. The pieces are joined without separators or checks, so a change of order or
 * spelling here would stop stored values from being found.
 */
#include "game/profile/ProfileKeys.hpp"

namespace game::keys {
namespace {

// The index is written in plain decimal without padding: prefix "2-BMW-1.18(Clone)", word
// "OwnedWheel" and index 3 give "2-BMW-1.18(Clone)OwnedWheel3".
std::string indexedKey(std::string_view carPrefix, std::string_view word, int index) {
    return carKey(carPrefix, word) + std::to_string(index);
}

// The decimal separator becomes part of the key: front -2.5 and rear -1 end it in "-2.5-1" with a
// dot but "-2,5-1" with a comma, and those are two different keys.
std::string pairKey(std::string_view carPrefix, std::string_view word, float front, float rear,
                    char decimalSeparator) {
    return carKey(carPrefix, word) + formatGeneralFloat(front, decimalSeparator) +
           formatGeneralFloat(rear, decimalSeparator);
}

}  // namespace

std::string carKeyPrefix(std::string_view modelName) {
    return std::string(modelName) + std::string(kCloneSuffix);
}

std::string carKey(std::string_view carPrefix, std::string_view suffix) {
    std::string key(carPrefix);
    key += suffix;
    return key;
}

std::string plateKey(std::string_view carPrefix) {
    return std::string(kPlate) + std::string(carPrefix);
}

std::string ownedColorKey(std::string_view carPrefix, std::string_view colorName) {
    return carKey(carPrefix, kOwnedColor) + std::string(colorName);
}

std::string ownedWheelKey(std::string_view carPrefix, int index) {
    return indexedKey(carPrefix, kOwnedWheel, index);
}

std::string ownedCaliperKey(std::string_view carPrefix, int index) {
    return indexedKey(carPrefix, kOwnedCaliper, index);
}

std::string ownedStickerKey(std::string_view carPrefix, int index) {
    return indexedKey(carPrefix, kOwnedSticker, index);
}

std::string ownedCamberKey(std::string_view carPrefix, float front, float rear,
                           char decimalSeparator) {
    return pairKey(carPrefix, kOwnedCamber, front, rear, decimalSeparator);
}

std::string ownedSuspKey(std::string_view carPrefix, float front, float rear,
                         char decimalSeparator) {
    return pairKey(carPrefix, kOwnedSusp, front, rear, decimalSeparator);
}

}  // namespace game::keys
