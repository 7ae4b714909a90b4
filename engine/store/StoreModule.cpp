#include "engine/store/StoreModule.hpp"

#include "engine/core/SceneLoad.hpp"

namespace engine {

void StoreModule::frameEnd(Engine& /*engine*/) {
    store_->commit();
    if (checkpointDue_) {
        checkpointDue_ = false;
        store_->checkpoint();
    }
}

// The switch happens inside the frame, before other modules' end-of-frame writes, so committing
// here would split the frame in two transactions; the frame's own commit is followed by the
// checkpoint instead.
void StoreModule::sceneLoaded(Engine& /*engine*/) {
    if (checkpointedForLoad_) {
        checkpointedForLoad_ = false;
        return;
    }
    checkpointDue_ = true;
}

void StoreModule::sceneLoadStarted(Engine& /*engine*/, SceneLoad& load) {
    load.addStep([this] {
        checkpointDue_ = true;
        checkpointedForLoad_ = true;
    });
}

void StoreModule::appPaused(Engine& /*engine*/, bool paused) {
    store_->commit();
    if (paused) {
        store_->checkpoint();
    }
}

void StoreModule::shutdown(Engine& /*engine*/) {
    store_->commit();
    store_->checkpoint();
}

}  // namespace engine
