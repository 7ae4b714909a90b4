#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The engine's one seedable random generator.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : generator_(seed) {}

    void seed(std::uint64_t seed) { generator_.seed(seed); }
    /// A whole number from `min` up to but excluding `max`; `min` when the range is empty.
    [[nodiscard]] int range(int min, int max);
    /// A float from `min` to `max`, both included.
    [[nodiscard]] float range(float min, float max);
    /// A float from 0 to 1, both included.
    [[nodiscard]] float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 generator_;
};

}  // namespace engine
