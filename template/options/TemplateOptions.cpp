/*
 * Finds the run's option store and fixes how switches are encoded in it, so that code reading and
 * writing them agrees.
 */
#include "template/options/TemplateOptions.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"

namespace racing {

engine::Store* TemplateOptions::store(engine::Engine& engine) {
    if (auto* module = engine.findModule<engine::StoreModule>()) {
        return &module->store();
    }
    static bool warned = false;
    if (!warned) {
        engine::Log::error("This run has no store: the options can be neither read nor saved");
        warned = true;
    }
    return nullptr;
}

bool TemplateOptions::isOn(const engine::Store& store, std::string_view key, bool absentOn) {
    // The fallback goes through the same comparison as a stored value; a stored 2 reads as off,
    // whatever `absentOn` says.
    return store.getInt(key, absentOn ? 1 : 0) == 1;
}

void TemplateOptions::writeWhenAbsent(engine::Store& store, std::string_view key, bool on) {
    if (!store.hasKey(key)) {
        store.setInt(key, on ? 1 : 0);
    }
}

}  // namespace racing
