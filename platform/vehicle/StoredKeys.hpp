#pragma once

#include <string_view>

namespace platform::vehicle {

// Game-namespace keys the vehicle package reads and writes. The tuning words follow the car
// object's name ("2-BMW-1.18(Clone)_FrontCamber"); "NOS" and "Turbo" are shared with the game,
// which writes them when the parts are bought.

/// 0: on-screen buttons; 1: tilt steering with on-screen pedals; 2: keyboard; 3: gamepad.
inline constexpr std::string_view kControllerTypeKey = "ControllerType";
/// After the car's name; 1 when the siren is mounted, and the horn then plays the siren.
inline constexpr std::string_view kSirenAttachedKey = "SirenAttached";

inline constexpr std::string_view kFrontCamberKey = "_FrontCamber";
inline constexpr std::string_view kRearCamberKey = "_RearCamber";
inline constexpr std::string_view kFrontSuspensionsDistanceKey = "_FrontSuspensionsDistance";
inline constexpr std::string_view kRearSuspensionsDistanceKey = "_RearSuspensionsDistance";
inline constexpr std::string_view kFrontSuspensionsSpringKey = "_FrontSuspensionsSpring";
inline constexpr std::string_view kRearSuspensionsSpringKey = "_RearSuspensionsSpring";
inline constexpr std::string_view kFrontSuspensionsDamperKey = "_FrontSuspensionsDamper";
inline constexpr std::string_view kRearSuspensionsDamperKey = "_RearSuspensionsDamper";
inline constexpr std::string_view kMaximumSpeedKey = "_MaximumSpeed";
inline constexpr std::string_view kMaximumBrakeKey = "_MaximumBrake";
inline constexpr std::string_view kMaximumTorqueKey = "_MaximumTorque";
inline constexpr std::string_view kGearShiftingThresholdKey = "_GearShiftingThreshold";
inline constexpr std::string_view kClutchingThresholdKey = "_ClutchingThreshold";
inline constexpr std::string_view kDrivetrainModeKey = "_DrivetrainMode";
inline constexpr std::string_view kHeadlightsColorKey = "_HeadlightsColor";
inline constexpr std::string_view kWheelsSmokeColorKey = "_WheelsSmokeColor";
inline constexpr std::string_view kAbsKey = "_ABS";
inline constexpr std::string_view kEspKey = "_ESP";
inline constexpr std::string_view kTcsKey = "_TCS";
inline constexpr std::string_view kSteeringHelperKey = "_SH";
inline constexpr std::string_view kExhaustFlameKey = "ExhaustFlame";
inline constexpr std::string_view kSteeringSensitivityKey = "SteeringSensitivity";
inline constexpr std::string_view kRevLimiterKey = "RevLimiter";
inline constexpr std::string_view kClutchMarginKey = "ClutchMargin";
inline constexpr std::string_view kNosKey = "NOS";
inline constexpr std::string_view kTurboKey = "Turbo";

}  // namespace platform::vehicle
