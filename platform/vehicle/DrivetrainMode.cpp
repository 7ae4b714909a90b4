/*
 * Converts drivetrain modes to stored names and back, the reverse lookup going through the forward
 * one so both share one spelling.
 */
#include "platform/vehicle/DrivetrainMode.hpp"

namespace platform::vehicle {

std::string_view drivetrainModeName(DrivetrainMode mode) {
    switch (mode) {
        case DrivetrainMode::FWD:
            return "FWD";
        case DrivetrainMode::RWD:
            return "RWD";
        case DrivetrainMode::AWD:
            return "AWD";
    }
    // Reached only by a value that is none of the three enumerators.
    return "AWD";
}

std::optional<DrivetrainMode> drivetrainModeFromName(std::string_view name) {
    // A new mode must join this list, or its name reads back as nothing.
    for (DrivetrainMode mode : {DrivetrainMode::FWD, DrivetrainMode::RWD, DrivetrainMode::AWD}) {
        if (drivetrainModeName(mode) == name) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace platform::vehicle
