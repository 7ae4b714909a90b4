/*
 * Accepts or refuses traffic settings as a whole: fault describes the first rule they break, and
 * validated returns an unchanged copy or logs that text and returns the defaults, so one bad value
 * discards the good ones too.
 */
#include "template/traffic/TrafficSettings.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"

namespace racing {

namespace {

constexpr int kMaxCars = 64;

/// What makes these settings unusable, or an empty text.
[[nodiscard]] std::string fault(const TrafficSettings& s) {
    if (s.carCount < 0 || s.carCount > kMaxCars) {
        return "car count " + std::to_string(s.carCount) + " is not 0 to " +
               std::to_string(kMaxCars);
    }
    // NaN compares false with everything, so without the finite tests it would pass the range
    // checks. Equal lane speeds are accepted.
    if (!std::isfinite(s.slowLaneSpeed) || !std::isfinite(s.fastLaneSpeed) ||
        s.slowLaneSpeed <= 0.0f || s.fastLaneSpeed < s.slowLaneSpeed) {
        return "lane speeds " + std::to_string(s.slowLaneSpeed) + " to " +
               std::to_string(s.fastLaneSpeed) + " m/s";
    }
    // Staying below 1 keeps the slowest car moving: at 1, a 14 m/s lane would allow 0 m/s.
    if (!std::isfinite(s.speedSpread) || s.speedSpread < 0.0f || s.speedSpread >= 1.0f) {
        return "speed spread " + std::to_string(s.speedSpread) + " is not 0 to below 1";
    }
    if (!std::isfinite(s.laneChangeSeconds) || s.laneChangeSeconds <= 0.0f) {
        return "lane change time " + std::to_string(s.laneChangeSeconds) + " s";
    }
    return {};
}

}  // namespace

TrafficSettings TrafficSettings::validated() const {
    const std::string problem = fault(*this);
    if (problem.empty()) {
        return *this;
    }
    engine::Log::error("Traffic settings refused (" + problem + "); using the default traffic");
    return TrafficSettings{};
}

}  // namespace racing
