/*
 * Limits the fill fraction an image stores.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(float amount) {
    // std::clamp alone would pass NaN through.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
