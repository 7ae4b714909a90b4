#pragma once

#include <cstdint>

namespace racing {

/// The physics layer traffic cars live on, taken from the single bit of the template
/// properties' `trafficCarsLayer` mask, which the player's near-miss rays and crash test use.
class TrafficLayer {
public:
    /// The layer of a one-bit mask. A mask with several bits gives its lowest and one with none
    /// gives layer 0, each with a log line, so traffic still exists though it cannot be detected.
    [[nodiscard]] static int fromMask(std::uint32_t mask);
    /// The layer of the loaded template properties.
    [[nodiscard]] static int fromProperties();
};

}  // namespace racing
