/*
 * Checks the settings asked for a car before they are used. The result starts as a copy of the
 * wanted settings, and each number or gear list that fails its check is logged and replaced by the
 * current one. The current values are taken as they are, so they must already be in range.
 */
#include "platform/vehicle/VehicleSettings.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"

namespace platform::vehicle {
namespace {

constexpr std::size_t kMaxGears = 10;

class SettingsCheck {
public:
    explicit SettingsCheck(std::string_view owner) : owner_(owner) {}

    // Both limits are allowed. A refused value is not clamped: a top speed of 700 with 180 current
    // becomes 180, not 600.
    void range(float& value, float fallback, float min, float max, std::string_view name) const {
        if (std::isfinite(value) && value >= min && value <= max) {
            return;
        }
        // Logged before the value is overwritten, so the message shows what was refused.
        engine::Log::warning("Vehicle " + owner_ + ": " + std::string(name) + " " +
                             std::to_string(value) + " refused, it must lie between " +
                             std::to_string(min) + " and " + std::to_string(max));
        value = fallback;
    }

    void gears(std::vector<float>& ratios, const std::vector<float>& fallback) const {
        if (usableGears(ratios)) {
            return;
        }
        engine::Log::warning("Vehicle " + owner_ +
                             ": gear ratios refused, they must be 1 to 10 positive ratios, each "
                             "lower than the one before");
        // One bad ratio replaces the whole list, since mixing two lists could break the falling
        // order.
        ratios = fallback;
    }

private:
    [[nodiscard]] static bool usableGears(const std::vector<float>& ratios) {
        if (ratios.empty() || ratios.size() > kMaxGears) {
            return false;
        }
        // Equal neighbours fail too: {3.3, 2.25, 2.25} is refused at i = 2.
        for (std::size_t i = 0; i < ratios.size(); ++i) {
            const bool positive = std::isfinite(ratios[i]) && ratios[i] > 0.0f;
            if (!positive || (i > 0 && ratios[i] >= ratios[i - 1])) {
                return false;
            }
        }
        return true;
    }

    // A copy, so the check does not depend on the caller's text.
    std::string owner_;
};

}  // namespace

VehicleSettings validatedSettings(const VehicleSettings& wanted, const VehicleSettings& current,
                                  std::string_view owner) {
    // The drivetrain, switches and colours have no check below and pass through as wanted.
    VehicleSettings s = wanted;
    const SettingsCheck check(owner);
    check.range(s.topSpeed, current.topSpeed, 20.0f, 600.0f, "top speed");
    check.range(s.maximumTorque, current.maximumTorque, 1.0f, 5000.0f, "maximum torque");
    check.range(s.maxEngineRpm, current.maxEngineRpm, 2000.0f, 20000.0f, "maximum engine rpm");
    check.gears(s.gearRatios, current.gearRatios);
    check.range(s.gearShiftingThreshold, current.gearShiftingThreshold, 0.5f, 1.0f,
                "gear shifting threshold");
    check.range(s.clutchingThreshold, current.clutchingThreshold, 0.0f, 0.9f,
                "clutching threshold");
    check.range(s.maximumBrake, current.maximumBrake, 0.0f, 50000.0f, "maximum brake");
    check.range(s.maximumSteerAngle, current.maximumSteerAngle, 1.0f, 60.0f, "maximum steer angle");
    check.range(s.steeringAssist, current.steeringAssist, 0.0f, 10.0f, "steering assist");
    check.range(s.brakingAssist, current.brakingAssist, 0.0f, 10.0f, "braking assist");
    check.range(s.antiRollStiffness, current.antiRollStiffness, 0.0f, 1.0e6f,
                "anti-roll stiffness");
    return s;
}

}  // namespace platform::vehicle
