#pragma once

#include <memory>

#include "engine/core/EngineModule.hpp"
#include "engine/store/Store.hpp"

namespace engine {

/// Puts the store in the frame: the keys changed in a frame, scene switches included, are committed
/// in one transaction at its end, and the write-ahead log is checkpointed off the frame path
/// (pause, quit, and after the commit of a frame that loaded a scene; for a background load, after
/// the commit of one of the load's own frames, so neither the switch nor the new scene pays it).
class StoreModule : public EngineModule {
public:
    explicit StoreModule(std::unique_ptr<Store> store) : store_(std::move(store)) {}

    [[nodiscard]] Store& store() { return *store_; }

    void frameEnd(Engine& engine) override;
    void sceneLoadStarted(Engine& engine, SceneLoad& load) override;
    void sceneLoaded(Engine& engine) override;
    void appPaused(Engine& engine, bool paused) override;
    void shutdown(Engine& engine) override;

private:
    std::unique_ptr<Store> store_;
    bool checkpointDue_ = false;
    bool checkpointedForLoad_ = false;
};

}  // namespace engine
