#pragma once

#include <optional>
#include <string_view>

namespace platform::vehicle {

/// Which wheels the engine drives.
enum class DrivetrainMode { FWD, RWD, AWD };

/// "FWD", "RWD" or "AWD", the stored form.
[[nodiscard]] std::string_view drivetrainModeName(DrivetrainMode mode);
/// The mode with that stored name, or nothing for any other text.
[[nodiscard]] std::optional<DrivetrainMode> drivetrainModeFromName(std::string_view name);

}  // namespace platform::vehicle
