#pragma once

#include "engine/core/Engine.hpp"
#include "engine/core/Ref.hpp"

namespace racing {

/// A cached look-up of one scene object by component type: found once and kept while it lives,
/// so per-frame users do not search the scene every frame.
template <class T>
class SceneLink {
public:
    /// The linked object, searched for again only when the last one is gone.
    [[nodiscard]] T* get(const engine::Engine& engine) {
        if (T* cached = ref_.get(); cached && !cached->pendingDestroy()) {
            return cached;
        }
        ref_ = engine.findObjectOfType<T>();
        return ref_.get();
    }

private:
    engine::Ref<T> ref_;
};

}  // namespace racing
