/*
 * Stores builders by name; adding a name again replaces its builder, and looking up an unknown
 * name gives nullptr.
 */
#include "engine/core/PrefabRegistry.hpp"

#include <utility>

namespace engine {

void PrefabRegistry::add(std::string name, Builder build) {
    prefabs_[std::move(name)] = std::move(build);
}

const PrefabRegistry::Builder* PrefabRegistry::find(std::string_view name) const {
    const auto it = prefabs_.find(name);
    return it == prefabs_.end() ? nullptr : &it->second;
}

}  // namespace engine
