#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;

/// The scenes of the build by index: a name and a builder that creates the scene's entities.
class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;

    struct Scene {
        std::string name;
        Builder build;
    };

    void add(int buildIndex, std::string name, Builder build);
    [[nodiscard]] const Scene* find(int buildIndex) const;
    [[nodiscard]] int count() const { return static_cast<int>(scenes_.size()); }

private:
    std::map<int, Scene> scenes_;
};

}  // namespace engine
