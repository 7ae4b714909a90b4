#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;
class SceneLoad;

/// The scenes of the build by index: a name, a builder that creates the scene's entities, and
/// what a background load of the scene prepares before the switch, so the switch only assembles.
class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;
    /// Adds the steps of a background load that make what the builder will use.
    using Preparer = std::function<void(Engine&, SceneLoad&)>;

    struct Scene {
        std::string name;
        Builder build;
        Preparer prepare;
    };

    void add(int buildIndex, std::string name, Builder build, Preparer prepare = {});
    [[nodiscard]] const Scene* find(int buildIndex) const;
    [[nodiscard]] int count() const { return static_cast<int>(scenes_.size()); }

private:
    std::map<int, Scene> scenes_;
};

}  // namespace engine
