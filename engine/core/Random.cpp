#include "engine/core/Random.hpp"

namespace engine {

int Random::range(int min, int max) {
    if (max <= min) {
        return min;
    }
    std::uniform_int_distribution<int> distribution(min, max - 1);
    return distribution(generator_);
}

float Random::range(float min, float max) {
    if (max <= min) {
        return min;
    }
    // Drawn on the closed interval: a 24-bit fraction reaches 1 exactly.
    constexpr std::uint64_t kSteps = 1u << 24;
    const auto draw = static_cast<float>(generator_() % (kSteps + 1)) / static_cast<float>(kSteps);
    return min + draw * (max - min);
}

}  // namespace engine
