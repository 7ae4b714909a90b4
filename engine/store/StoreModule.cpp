#include "engine/store/StoreModule.hpp"

namespace engine {

void StoreModule::frameEnd(Engine& /*engine*/) {
    store_->commit();
}

void StoreModule::sceneLoaded(Engine& /*engine*/) {
    store_->commit();
    store_->checkpoint();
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
