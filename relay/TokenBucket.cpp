/*
 * Refills the bucket lazily, adding the tokens earned since the last refill when some are asked
 * for, so no timer is needed.
 */
#include "relay/TokenBucket.hpp"

#include <algorithm>

namespace relay {

TokenBucket::TokenBucket(double ratePerSecond, double burst, Clock::time_point now)
    : rate_(ratePerSecond), burst_(burst), tokens_(burst), last_(now) {}

bool TokenBucket::take(double amount, Clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    // A time no later than `last_` adds nothing and leaves `last_` alone, so no stretch of time is
    // credited twice.
    if (elapsed > 0.0) {
        tokens_ = std::min(burst_, tokens_ + elapsed * rate_);
        last_ = now;
    }
    if (tokens_ < amount) {
        return false;
    }
    tokens_ -= amount;
    return true;
}

}  // namespace relay
