#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class Entity;

/// Named builders of entity hierarchies; the engine instantiates them as "<name>(Clone)".
class PrefabRegistry {
public:
    using Builder = std::function<Entity&(Engine&)>;

    void add(std::string name, Builder build);
    [[nodiscard]] const Builder* find(std::string_view name) const;
    [[nodiscard]] bool has(std::string_view name) const { return find(name) != nullptr; }

private:
    std::map<std::string, Builder, std::less<>> prefabs_;
};

}  // namespace engine
