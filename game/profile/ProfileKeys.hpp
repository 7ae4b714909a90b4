#pragma once

#include "game/profile/GeneralFloat.hpp"

#include <array>
#include <string>
#include <string_view>

/// The stored profile's keys. Their text is the stored format, so it never changes.
namespace game::keys {

inline constexpr std::string_view kIlkAcilis = "ilkAcilis";
inline constexpr std::string_view kCurrency = "Currency";
inline constexpr std::string_view kToken = "Token";
inline constexpr std::string_view kExp = "EXP";
inline constexpr std::string_view kTotalDistance = "TotalDistance";
inline constexpr std::string_view kTotalCombo = "TotalCombo";
inline constexpr std::string_view kTotalPlayedCount = "TotalPlayedCount";
inline constexpr std::string_view kSelectedPlayerCarIndex = "SelectedPlayerCarIndex";
inline constexpr std::string_view kSelectedModeIndex = "SelectedModeIndex";
/// 1 means oncoming traffic, despite the name.
inline constexpr std::string_view kIsOneWay = "isOneWay";
inline constexpr std::string_view kTimeAttackDistance = "TimeAttackDistance";
inline constexpr std::string_view kTimeAttackTime = "timeAttacktime";
inline constexpr std::string_view kComboLimit = "ComboLimit";
inline constexpr std::string_view kEscapeSpeedLimit = "escapeSpeedLimit";
inline constexpr std::string_view kEkCoin = "EkCoin";
/// Followed by an achievement's name ("Distance", "Combo", "Car", "Wheel"): 1 while it was earned
/// with nobody signed in and has not been reported yet.
inline constexpr std::string_view kUnreportedAchievement = "UnreportedAchievement";
/// The free ride's traffic density, 0 none to 3 heavy, and its race scene's build index.
inline constexpr std::string_view kFreeRideTraffic = "FreeRideTraffic";
inline constexpr std::string_view kFreeRideScene = "FreeRideScene";
inline constexpr std::string_view kCarrerse = "Carrerse";
inline constexpr std::string_view kFromMenu = "FromMenu";
inline constexpr std::string_view kOtherall = "Otherall";
inline constexpr std::string_view kCarrierLevel = "CarrierLevel";
inline constexpr std::string_view kCarrierLastLevel = "CarrierLastLevel";
inline constexpr std::string_view kUpgradeOnay = "upgradeOnay";
inline constexpr std::string_view kControllerType = "ControllerType";
inline constexpr std::string_view kBloom = "Bloom";
inline constexpr std::string_view kHqLights = "HQLights";
inline constexpr std::string_view kLensFlare = "LensFlare";
inline constexpr std::string_view kBestScoreOneWay = "bestScoreOneWay";
inline constexpr std::string_view kBestScoreTwoWay = "bestScoreTwoWay";
inline constexpr std::string_view kBestScoreTimeAttack = "bestScoreTimeAttack";
inline constexpr std::string_view kBestScoreBomb = "bestScoreBomb";

/// The engine's suffix on a created instance's name, which makes the car key prefix.
inline constexpr std::string_view kCloneSuffix = "(Clone)";
/// Comes before the car key prefix in the plate key.
inline constexpr std::string_view kPlate = "plate";

// Per-car suffixes, after the car key prefix.
inline constexpr std::string_view kOwned = "Owned";
inline constexpr std::string_view kSelectedWheel = "SelectedWheel";
inline constexpr std::string_view kSelectedCaliper = "SelectedCaliper";
inline constexpr std::string_view kSelectedSticker = "SelectedSticker";
inline constexpr std::string_view kSpeedLevel = "SpeedLevel";
inline constexpr std::string_view kHandlingLevel = "HandlingLevel";
inline constexpr std::string_view kBrakeLevel = "BrakeLevel";
inline constexpr std::string_view kBodyColor = "BodyColor";
inline constexpr std::string_view kSiren = "Siren";
/// Shared by the car modifier and the vehicle controller.
inline constexpr std::string_view kNos = "NOS";
/// Shared by the car modifier and the vehicle controller.
inline constexpr std::string_view kTurbo = "Turbo";
inline constexpr std::string_view kSirenAttached = "SirenAttached";

// Ownership words of garage items, followed by the item's index, colour name or values.
inline constexpr std::string_view kOwnedColor = "OwnedColor";
inline constexpr std::string_view kOwnedWheel = "OwnedWheel";
inline constexpr std::string_view kOwnedCaliper = "OwnedCaliper";
inline constexpr std::string_view kOwnedSticker = "OwnedSticker";
inline constexpr std::string_view kOwnedCamber = "OwnedCamber";
inline constexpr std::string_view kOwnedSusp = "OwnedSusp";

// The vehicle controller's own suffixes, after the car key prefix.
inline constexpr std::string_view kFrontCamber = "_FrontCamber";
inline constexpr std::string_view kRearCamber = "_RearCamber";
inline constexpr std::string_view kFrontSuspensionsDistance = "_FrontSuspensionsDistance";
inline constexpr std::string_view kRearSuspensionsDistance = "_RearSuspensionsDistance";
inline constexpr std::string_view kFrontSuspensionsSpring = "_FrontSuspensionsSpring";
inline constexpr std::string_view kRearSuspensionsSpring = "_RearSuspensionsSpring";
inline constexpr std::string_view kFrontSuspensionsDamper = "_FrontSuspensionsDamper";
inline constexpr std::string_view kRearSuspensionsDamper = "_RearSuspensionsDamper";
inline constexpr std::string_view kMaximumSpeed = "_MaximumSpeed";
inline constexpr std::string_view kMaximumBrake = "_MaximumBrake";
inline constexpr std::string_view kMaximumTorque = "_MaximumTorque";
inline constexpr std::string_view kGearShiftingThreshold = "_GearShiftingThreshold";
inline constexpr std::string_view kClutchingThreshold = "_ClutchingThreshold";
inline constexpr std::string_view kDrivetrainMode = "_DrivetrainMode";
inline constexpr std::string_view kHeadlightsColor = "_HeadlightsColor";
inline constexpr std::string_view kWheelsSmokeColor = "_WheelsSmokeColor";
inline constexpr std::string_view kAbs = "_ABS";
inline constexpr std::string_view kEsp = "_ESP";
inline constexpr std::string_view kTcs = "_TCS";
inline constexpr std::string_view kSh = "_SH";
inline constexpr std::string_view kExhaustFlame = "ExhaustFlame";
inline constexpr std::string_view kSteeringSensitivity = "SteeringSensitivity";
inline constexpr std::string_view kRevLimiter = "RevLimiter";
inline constexpr std::string_view kClutchMargin = "ClutchMargin";

/// The thirteen model names of the car catalogue, in catalogue order.
inline constexpr std::array<std::string_view, 13> kCarModelNames = {
    "0-VW-Golf",  "1-Audi-A3",  "2-BMW-1.18",     "3-MiniChooper", "4-Nissan",
    "5-Mustang",  "6-Camarro",  "7-Audi-Q7",      "8-BMW-X5",      "9-Porsche",
    "10-Audi-R8", "11-Mcleren", "12-Lamborghini",
};

/// The paint palette's colour names, numbered 0 to 10.
inline constexpr std::array<std::string_view, 11> kPaintColorNames = {
    "White",  "Gray",  "Black", "Yellow",   "Orange", "Red",
    "Purple", "Green", "Blue",  "Darkblue", "Pink",
};

/// The car key prefix of a catalogue model: the name of its instance, e.g. "2-BMW-1.18(Clone)".
[[nodiscard]] std::string carKeyPrefix(std::string_view modelName);
/// A per-car key: the car key prefix followed by a suffix such as `kBodyColor`.
[[nodiscard]] std::string carKey(std::string_view carPrefix, std::string_view suffix);
/// The number-plate text key: "plate" followed by the car key prefix.
[[nodiscard]] std::string plateKey(std::string_view carPrefix);

/// Ownership key of a paint colour, by its name in `kPaintColorNames`.
[[nodiscard]] std::string ownedColorKey(std::string_view carPrefix, std::string_view colorName);
/// Ownership key of a wheel by its index in the wheel catalogue.
[[nodiscard]] std::string ownedWheelKey(std::string_view carPrefix, int index);
/// Ownership key of a brake-caliper style by index.
[[nodiscard]] std::string ownedCaliperKey(std::string_view carPrefix, int index);
/// Ownership key of a sticker by number.
[[nodiscard]] std::string ownedStickerKey(std::string_view carPrefix, int index);
/// Ownership key of a camber setting: the front then the rear value in the general number format
/// of the player's culture, so front -2.5 and rear -1 end the key in "-2.5-1".
[[nodiscard]] std::string ownedCamberKey(std::string_view carPrefix, float front, float rear,
                                         char decimalSeparator = localeDecimalSeparator());
/// Ownership key of a suspension-height setting, composed as `ownedCamberKey`.
[[nodiscard]] std::string ownedSuspKey(std::string_view carPrefix, float front, float rear,
                                       char decimalSeparator = localeDecimalSeparator());

}  // namespace game::keys
