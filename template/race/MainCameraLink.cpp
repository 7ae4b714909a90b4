/*
 * Reuses the last camera found while it stays alive, active and tagged, and otherwise searches
 * again, on every call if none turns up.
 */
#include "template/race/MainCameraLink.hpp"

#include "engine/core/Engine.hpp"

namespace racing {

engine::Entity* MainCameraLink::get(const engine::Engine& engine) {
    engine::Entity* cached = ref_.get();
    if (cached && !cached->pendingDestroy() && cached->activeInHierarchy() &&
        cached->compareTag(kTag)) {
        return cached;
    }
    ref_ = engine.findWithTag(kTag);
    return ref_.get();
}

}  // namespace racing
