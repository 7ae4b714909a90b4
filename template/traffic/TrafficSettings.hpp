#pragma once

namespace racing {

/// Which vehicles make up the traffic.
enum class TrafficMix {
    /// Saloons and hatchbacks with a van, a pickup and a box truck now and then.
    Mixed,
    /// Town traffic: saloons and hatchbacks, now and then a van.
    Town,
    /// Freight routes: box trucks, pickups and vans among fewer cars.
    Freight,
};

/// How much traffic a scene carries and how it drives. Scenes differ in density.
struct TrafficSettings {
    /// Cars in the pool.
    int carCount = 14;
    /// Metres per second of the slowest lane (the driver's rightmost) and the fastest one.
    float slowLaneSpeed = 14.0f;
    float fastLaneSpeed = 25.0f;
    /// Each car drives up to this fraction slower or faster than its lane.
    float speedSpread = 0.1f;
    TrafficMix mix = TrafficMix::Mixed;
    /// The cars drive with their headlight beams lit, as at night or in the rain; by day their
    /// lamps only glow.
    bool headlights = false;
    /// Seconds a lane change takes.
    float laneChangeSeconds = 1.25f;

    /// These settings when they make traffic, otherwise the defaults, with one log line naming
    /// what was wrong.
    [[nodiscard]] TrafficSettings validated() const;
};

}  // namespace racing
