#pragma once

namespace game::run_rules {

/// The points of a near miss that makes the chain `combo` long: 100 for the first, rising by
/// 66.67 per near miss, 2000 from the thirtieth on.
[[nodiscard]] float nearMissBonus(int combo);

/// Spin tokens paid for a run of `distanceKm`: over 10 km 4, over 7 km 3, over 4.5 km 2, over
/// 2 km 1, otherwise none.
[[nodiscard]] int tokensForDistance(float distanceKm);

/// The money multipliers of a race, whole coins per unit.
struct MoneyRates {
    int perKilometre = 0;
    int perNearMiss = 0;
    int perOverspeedSecond = 0;
    int perOppositeDirectionSecond = 0;
};

/// What a run measured, for its payment.
struct RunMeasures {
    float distanceKm = 0.0f;
    int nearMisses = 0;
    float highSpeedSeconds = 0.0f;
    float oppositeDirectionSeconds = 0.0f;
};

/// The money each measure earned, as the results panel shows it.
struct MoneyBreakdown {
    int distance = 0;
    int nearMiss = 0;
    int overspeed = 0;
    int oppositeDirection = 0;
    [[nodiscard]] int total() const { return distance + nearMiss + overspeed + oppositeDirection; }
};

/// The coins a run earns before any career bonus; the per-measure parts round down.
[[nodiscard]] MoneyBreakdown baseMoney(const RunMeasures& measures, const MoneyRates& rates);

/// The escape lead after one frame of the escape race: it falls at 10 a second at or below the
/// limit and recovers at 5 a second above it, once the escape has begun. The frame that first
/// goes above the limit begins the escape and leaves the lead as it was. The caller clamps.
struct EscapeStep {
    float bombHealth = 100.0f;
    bool triggered = false;
    bool triggeredNow = false;
};
[[nodiscard]] EscapeStep escapeStep(float bombHealth, bool triggered, float speed, float limit,
                                    float deltaTime);

}  // namespace game::run_rules
