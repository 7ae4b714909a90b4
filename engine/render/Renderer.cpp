/*
 * Ties a renderer's enabled state to RenderWorld's draw lists and measures how much space
 * renderers take up in the world. The combined measures build on each renderer's own localBounds,
 * placed by its entity's transform.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/render/RenderWorld.hpp"

namespace engine {

bool Renderer::visible() const {
    const Entity& owner = entity();
    return enabled() && owner.activeInHierarchy() && !pendingDestroy() && !owner.pendingDestroy();
}

Bounds Renderer::bounds() const {
    return localBounds().transformed(transform().localToWorld());
}

void Renderer::onEnable() {
    world_ = engine().findModule<RenderWorld>();
    if (world_) {
        world_->add(*this);
    }
}

void Renderer::onDisable() {
    if (world_) {
        world_->remove(*this);
        world_ = nullptr;
    }
}

std::optional<Bounds> combinedBounds(const Entity& root) {
    std::optional<Bounds> combined;
    for (const Renderer* r : root.getComponentsInChildren<Renderer>()) {
        const bool counts = r->kind() != RendererKind::Trail && r->kind() != RendererKind::Particle;
        if (!counts || !r->visible()) {
            continue;
        }
        // Starting from the first counted box, not a default one at the origin, keeps the origin
        // from stretching the result.
        if (combined) {
            combined->encapsulate(r->bounds());
        } else {
            combined = r->bounds();
        }
    }
    return combined;
}

float largestBoundsExtent(const Entity& root) {
    const std::optional<Bounds> combined = combinedBounds(root);
    if (!combined) {
        return 0.0f;
    }
    const glm::vec3 extents = combined->extents();
    // Extents are half-sizes, so a combined box of 4 by 2 by 10 gives 5.
    return std::max({extents.x, extents.y, extents.z});
}

}  // namespace engine
