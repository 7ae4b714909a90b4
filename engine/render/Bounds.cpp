#include "engine/render/Bounds.hpp"

#include <cmath>

namespace engine {

Bounds::Bounds(glm::vec3 center, glm::vec3 extents)
    : center_(center), extents_(glm::max(extents, glm::vec3(0.0f))) {}

Bounds Bounds::fromMinMax(glm::vec3 min, glm::vec3 max) {
    const glm::vec3 low = glm::min(min, max);
    const glm::vec3 high = glm::max(min, max);
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

void Bounds::encapsulate(glm::vec3 point) {
    *this = fromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::encapsulate(const Bounds& other) {
    *this = fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::transformed(const glm::mat4& transform) const {
    // Each world axis gathers the absolute reach of every local axis along it (Arvo's method),
    // which is exact for the box's eight corners without visiting them.
    const glm::vec3 center = glm::vec3(transform * glm::vec4(center_, 1.0f));
    glm::vec3 extents(0.0f);
    for (int local = 0; local < 3; ++local) {
        for (int world = 0; world < 3; ++world) {
            extents[world] += std::abs(transform[local][world]) * extents_[local];
        }
    }
    return {center, extents};
}

}  // namespace engine
