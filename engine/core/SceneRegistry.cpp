/*
 * Stores scenes by build index; adding an index again replaces the whole scene, preparer included,
 * and an unknown index gives nullptr.
 */
#include "engine/core/SceneRegistry.hpp"

#include <utility>

namespace engine {

void SceneRegistry::add(int buildIndex, std::string name, Builder build, Preparer prepare) {
    scenes_[buildIndex] = Scene{std::move(name), std::move(build), std::move(prepare)};
}

const SceneRegistry::Scene* SceneRegistry::find(int buildIndex) const {
    const auto it = scenes_.find(buildIndex);
    return it == scenes_.end() ? nullptr : &it->second;
}

}  // namespace engine
