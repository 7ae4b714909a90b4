/*
 * Keeps the stored glow strength finite and never negative, whatever is passed.
 */
#include "engine/render/Material.hpp"

#include <cmath>

namespace engine {

void Material::setEmissionStrength(float strength) {
    emissionStrength_ = std::isfinite(strength) && strength > 0.0f ? strength : 0.0f;
}

}  // namespace engine
