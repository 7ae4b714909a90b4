#pragma once

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/store/StoreModule.hpp"

namespace testing_support {

/// Gives `engine` a store that lives in memory only, and returns it.
inline engine::Store& addInMemoryStore(engine::Engine& engine) {
    return engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
        .store();
}

}  // namespace testing_support
