#pragma once

#include <cstdint>
#include <vector>

namespace platform::vehicle {

/// What the autopilot knows of the road and how it drives.
struct AutopilotSettings {
    /// Lane centres, world x, in any order; the road runs along +z.
    std::vector<float> lanes;
    /// The layers of the traffic cars it drives around (or into).
    std::uint32_t trafficLayerMask = 0;
    /// km/h it holds; never more than just under the car's top speed.
    float cruiseSpeed = 200.0f;
    /// Metres ahead it looks for traffic; far enough to see oncoming cars in time.
    float lookAhead = 150.0f;
    /// Share of the chances to pass close beside a car (a near miss) that it takes, 0 to 1.
    float nearMissChance = 0.75f;
    /// km/h it keeps above (an escape's limit): close to it, it drives flat out with nitrous and
    /// brakes only for traffic it would otherwise hit.
    float minimumSpeed = 0.0f;
    /// Near misses are its goal (a combo to chain): it takes every chance to pass close and lines
    /// one up from further ahead.
    bool chainNearMisses = false;
    /// Its lane choices and near-miss chances come from a generator of its own with this seed,
    /// so a run with the autopilot draws the same traffic as one without.
    std::uint64_t seed = 1;
};

}  // namespace platform::vehicle
