#pragma once

#include <chrono>

namespace relay {

/// A rate limit: `ratePerSecond` tokens flow in up to `burst`; spending more than is there fails.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    /// A full bucket at `now`.
    TokenBucket(double ratePerSecond, double burst, Clock::time_point now);

    /// Takes `amount` tokens; false (taking nothing) when the bucket holds fewer.
    [[nodiscard]] bool take(double amount, Clock::time_point now);

private:
    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace relay
