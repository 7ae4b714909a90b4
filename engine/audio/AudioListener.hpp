#pragma once

#include <atomic>

#include "engine/core/Component.hpp"

namespace engine {

/// Marks the entity whose position 3D sounds are heard from, usually the camera. The first
/// active one in the scene counts; without one, sounds are not attenuated by distance.
class AudioListener : public Component {
public:
    AudioListener() { live_.fetch_add(1, std::memory_order_relaxed); }
    ~AudioListener() override { live_.fetch_sub(1, std::memory_order_relaxed); }

    /// How many listeners the process holds, active or not; with none there is nothing to search
    /// the scene for.
    [[nodiscard]] static int liveCount() { return live_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<int> live_{0};
};

}  // namespace engine
