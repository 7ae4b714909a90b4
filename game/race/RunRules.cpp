/*
 * Holds the arithmetic of scoring, payment and the escape as pure functions: results depend on the
 * arguments alone, and the caller stores them.
 */
#include "game/race/RunRules.hpp"

#include <algorithm>
#include <cmath>

namespace game::run_rules {

float nearMissBonus(int combo) {
    // A chain of 2 gives a factor of 1.33, so 133 points; a chain of 1 would give 0.67 and is
    // lifted to 1.
    return 100.0f * std::clamp(static_cast<float>(combo) / 1.5f, 1.0f, 20.0f);
}

int tokensForDistance(float distanceKm) {
    // The longest distance is tested first and each bound is exclusive, so exactly 10 km pays 3.
    if (distanceKm > 10.0f) {
        return 4;
    }
    if (distanceKm > 7.0f) {
        return 3;
    }
    if (distanceKm > 4.5f) {
        return 2;
    }
    if (distanceKm > 2.0f) {
        return 1;
    }
    return 0;
}

MoneyBreakdown baseMoney(const RunMeasures& measures, const MoneyRates& rates) {
    MoneyBreakdown money;
    money.distance =
        static_cast<int>(std::floor(measures.distanceKm * static_cast<float>(rates.perKilometre)));
    money.nearMiss = rates.perNearMiss * measures.nearMisses;
    money.overspeed = static_cast<int>(
        std::floor(measures.highSpeedSeconds * static_cast<float>(rates.perOverspeedSecond)));
    money.oppositeDirection = static_cast<int>(std::floor(
        measures.oppositeDirectionSeconds * static_cast<float>(rates.perOppositeDirectionSecond)));
    return money;
}

EscapeStep escapeStep(float bombHealth, bool triggered, float speed, float limit, float deltaTime) {
    EscapeStep step{bombHealth, triggered, false};
    // Driving exactly at the limit counts as too slow. From a lead of 50, a 0.02 s frame gives
    // 50.1 above the limit and 49.8 otherwise.
    if (speed > limit) {
        if (triggered) {
            step.bombHealth += 5.0f * deltaTime;
        } else {
            step.triggered = true;
            step.triggeredNow = true;
        }
    } else if (triggered) {
        step.bombHealth -= 10.0f * deltaTime;
    }
    return step;
}

}  // namespace game::run_rules
