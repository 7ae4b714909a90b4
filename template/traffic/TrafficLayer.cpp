/*
 * Turns a layer bit mask into one layer index: fromProperties reads the mask from the properties
 * singleton and fromMask decodes it, logging an unusable mask instead of failing.
 */
#include "template/traffic/TrafficLayer.hpp"

#include <bit>
#include <string>

#include "engine/core/Log.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace racing {

int TrafficLayer::fromMask(std::uint32_t mask) {
    if (mask == 0) {
        engine::Log::error("The traffic layer mask names no layer; traffic goes on layer 0");
        return 0;
    }
    // Zero has to be gone by here, as countr_zero would give 32 for it. Mask 12 (bits 2 and 3)
    // gives 2.
    const int lowest = std::countr_zero(mask);
    if (std::popcount(mask) != 1) {
        engine::Log::error("The traffic layer mask " + std::to_string(mask) +
                           " names several layers; traffic goes on layer " +
                           std::to_string(lowest));
    }
    return lowest;
}

int TrafficLayer::fromProperties() {
    return fromMask(static_cast<std::uint32_t>(KV_VantorroProperties::Instance().trafficCarsLayer));
}

}  // namespace racing
