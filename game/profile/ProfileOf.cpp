/*
 * Wraps the store module's store in a Profile, or falls back to a single in-memory store.
 */
#include "game/profile/ProfileOf.hpp"

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"

namespace game {

Profile profileOf(engine::Engine& engine) {
    if (auto* module = engine.findModule<engine::StoreModule>()) {
        return Profile(module->store());
    }
    // Static, so later calls share its values and the error is logged only when it is created.
    static std::unique_ptr<engine::Store> memoryOnly;
    if (!memoryOnly) {
        engine::Log::error("This run has no store: the profile lives in memory only");
        memoryOnly = engine::Store::openInMemory();
    }
    return Profile(*memoryOnly);
}

}  // namespace game
