/*
 * Decides which of three kinds a profile value or key has, and translates kinds to and from their
 * backup names. A key is first looked up whole among the global keys; failing that, it is split
 * after the clone suffix and the rest is judged as a car word. Car words are matched exactly
 * first, then by ownership prefix. The tables are compile-time constants and no state is kept, so
 * the functions can be called in any order. An unknown key or name yields nothing rather than a
 * guessed kind.
 */
#include "game/profile/ProfileKinds.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "game/profile/ProfileKeys.hpp"

namespace game {
namespace {

using Entry = std::pair<std::string_view, ValueKind>;
constexpr ValueKind kInt = ValueKind::Integer;
constexpr ValueKind kFloat = ValueKind::Float;
constexpr ValueKind kString = ValueKind::String;

// Keys that stand alone, without a car prefix. The array's size is deduced from its entries, so a
// key is added by adding one line with the kind it is stored in.
constexpr std::array kGlobalKeys = {
    Entry{keys::kIlkAcilis, kInt},
    Entry{keys::kCurrency, kInt},
    Entry{keys::kToken, kInt},
    Entry{keys::kExp, kInt},
    Entry{keys::kTotalDistance, kFloat},
    Entry{keys::kTotalCombo, kInt},
    Entry{keys::kTotalPlayedCount, kInt},
    Entry{keys::kSelectedPlayerCarIndex, kInt},
    Entry{keys::kSelectedModeIndex, kInt},
    Entry{keys::kIsOneWay, kInt},
    Entry{keys::kTimeAttackDistance, kInt},
    Entry{keys::kTimeAttackTime, kFloat},
    Entry{keys::kComboLimit, kInt},
    Entry{keys::kEscapeSpeedLimit, kFloat},
    Entry{keys::kEkCoin, kInt},
    Entry{keys::kCarrerse, kInt},
    Entry{keys::kFromMenu, kInt},
    Entry{keys::kOtherall, kInt},
    Entry{keys::kCarrierLevel, kInt},
    Entry{keys::kCarrierLastLevel, kInt},
    Entry{keys::kUpgradeOnay, kInt},
    Entry{keys::kControllerType, kInt},
    Entry{keys::kBloom, kInt},
    Entry{keys::kHqLights, kInt},
    Entry{keys::kLensFlare, kInt},
    Entry{"GraphicsQuality", kInt},
    Entry{keys::kBestScoreOneWay, kInt},
    Entry{keys::kBestScoreTwoWay, kInt},
    Entry{keys::kBestScoreTimeAttack, kInt},
    Entry{keys::kBestScoreBomb, kInt},
};

/// Words after the car key prefix that name one key each.
constexpr std::array kCarWords = {
    Entry{keys::kOwned, kInt},
    Entry{keys::kSelectedWheel, kInt},
    Entry{keys::kSelectedCaliper, kInt},
    Entry{keys::kSelectedSticker, kInt},
    Entry{keys::kSpeedLevel, kInt},
    Entry{keys::kHandlingLevel, kInt},
    Entry{keys::kBrakeLevel, kInt},
    Entry{keys::kBodyColor, kString},
    Entry{keys::kSiren, kInt},
    Entry{keys::kNos, kInt},
    Entry{keys::kTurbo, kInt},
    Entry{keys::kSirenAttached, kInt},
    Entry{keys::kFrontCamber, kFloat},
    Entry{keys::kRearCamber, kFloat},
    Entry{keys::kFrontSuspensionsDistance, kFloat},
    Entry{keys::kRearSuspensionsDistance, kFloat},
    Entry{keys::kFrontSuspensionsSpring, kFloat},
    Entry{keys::kRearSuspensionsSpring, kFloat},
    Entry{keys::kFrontSuspensionsDamper, kFloat},
    Entry{keys::kRearSuspensionsDamper, kFloat},
    Entry{keys::kMaximumSpeed, kFloat},
    Entry{keys::kMaximumBrake, kFloat},
    Entry{keys::kMaximumTorque, kFloat},
    Entry{keys::kGearShiftingThreshold, kFloat},
    Entry{keys::kClutchingThreshold, kFloat},
    Entry{keys::kDrivetrainMode, kString},
    Entry{keys::kHeadlightsColor, kString},
    Entry{keys::kWheelsSmokeColor, kString},
    Entry{keys::kAbs, kInt},
    Entry{keys::kEsp, kInt},
    Entry{keys::kTcs, kInt},
    Entry{keys::kSh, kInt},
    Entry{keys::kExhaustFlame, kInt},
    Entry{keys::kSteeringSensitivity, kInt},
    Entry{keys::kRevLimiter, kInt},
    Entry{keys::kClutchMargin, kInt},
};

/// Ownership words of garage items, followed by the item's index, colour name or values.
constexpr std::array kOwnershipWords = {
    keys::kOwnedColor,   keys::kOwnedWheel,  keys::kOwnedCaliper,
    keys::kOwnedSticker, keys::kOwnedCamber, keys::kOwnedSusp,
};

// Linear search for an exact, case-sensitive match; the first entry wins, so a name listed twice
// would keep the kind of its earlier entry. N lets one function serve tables of different lengths.
template <std::size_t N>
std::optional<ValueKind> find(const std::array<Entry, N>& table, std::string_view key) {
    for (const auto& [name, kind] : table) {
        if (name == key) {
            return kind;
        }
    }
    return std::nullopt;
}

// Kind of what follows the car prefix. The exact table goes first and settles "Owned" itself;
// "OwnedWheel3" is not in it and falls through to the ownership prefixes.
std::optional<ValueKind> carWordKind(std::string_view word) {
    if (const auto kind = find(kCarWords, word)) {
        return kind;
    }
    for (const auto ownership : kOwnershipWords) {
        // The word must be longer than its prefix, because an ownership key has to name an item:
        // "OwnedWheel3" and "OwnedCamber-2.5-1" are integers, while a bare "OwnedWheel" is no key.
        // What follows the prefix is not examined.
        if (word.size() > ownership.size() && word.starts_with(ownership)) {
            return kInt;
        }
    }
    return std::nullopt;
}

}  // namespace

// Tests the alternative the variant holds at the moment, not its value; whatever is neither a
// 32-bit integer nor a float counts as a string.
ValueKind kindOf(const engine::StoreValue& value) {
    if (std::holds_alternative<std::int32_t>(value)) {
        return kInt;
    }
    return std::holds_alternative<float>(value) ? kFloat : kString;
}

std::string_view kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer:
            return "integer";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            // Leaves the switch for the shared return below, which gives the function a result on
            // every path.
            break;
    }
    return "string";
}

// Compares against kindName's own output, so the names read and written cannot drift apart. The
// match is exact: "float" is found, "Float" is not.
std::optional<ValueKind> kindNamed(std::string_view name) {
    for (const auto kind : {kInt, kFloat, kString}) {
        if (kindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<ValueKind> tableKindOf(std::string_view key) {
    if (const auto kind = find(kGlobalKeys, key)) {
        return kind;
    }
    // A car's keys start with its instance name, which ends in the clone suffix; the plate key
    // puts "plate" before that name.
    const auto clone = key.find(keys::kCloneSuffix);
    // Without the suffix the key belongs to no car, and with the suffix at the very start there is
    // no model name before it. The model name itself is not compared with the catalogue.
    if (clone == std::string_view::npos || clone == 0) {
        return std::nullopt;
    }
    // For "2-BMW-1.18(Clone)BodyColor" the suffix is found at 10 and is 7 long, so the word starts
    // at 17 and is "BodyColor".
    const auto word = key.substr(clone + keys::kCloneSuffix.size());
    // Nothing after the suffix leaves only the plate key, such as "plate2-BMW-1.18(Clone)", which
    // holds text; a bare instance name without "plate" is not a key.
    if (word.empty()) {
        return key.starts_with(keys::kPlate) ? std::optional(kString) : std::nullopt;
    }
    return carWordKind(word);
}

}  // namespace game
