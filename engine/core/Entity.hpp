#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class Engine;

/// A named object of a scene with a transform, components and children.
class Entity : public Object {
public:
    Entity(Engine& engine, std::string name);
    ~Entity() override;

    [[nodiscard]] Engine& engine() const { return engine_; }
    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics and render layer, 0 to 31.
    [[nodiscard]] int layer() const { return layer_; }
    void setLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating marks the entity and its active children active, then runs awake (the first
    /// time) and onEnable of their behaviours in hierarchy order; deactivating marks them
    /// inactive, then runs onDisable and ends their routines.
    void setActive(bool active);

    [[nodiscard]] Entity* parent() const { return parent_; }
    /// Re-parents; with `keepWorldPose` the world position and rotation stay as they were.
    void setParent(Entity* parent, bool keepWorldPose = true);
    /// Counts every re-parenting of any entity of the process, so what is cached about an
    /// entity's chain of parents can tell that none changed.
    [[nodiscard]] static std::uint64_t parentChangeCount() {
        return parentChanges_.load(std::memory_order_relaxed);
    }
    [[nodiscard]] const std::vector<Entity*>& children() const { return children_; }
    [[nodiscard]] Entity* child(std::size_t index) const;
    /// A descendant by a path of child names ("Results/Title"), inactive ones included.
    [[nodiscard]] Entity* findChild(std::string_view path) const;
    /// The path from the root, names joined by '/'.
    [[nodiscard]] std::string path() const;
    [[nodiscard]] bool isDescendantOf(const Entity& ancestor) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <class T>
    [[nodiscard]] T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->pendingDestroy()) {
                return typed;
            }
        }
        return nullptr;
    }

    template <class T>
    [[nodiscard]] std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->pendingDestroy()) {
                found.push_back(typed);
            }
        }
        return found;
    }

    /// This entity's component of type T or the first in its children, depth first.
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = getComponent<T>()) {
            return own;
        }
        for (Entity* c : children_) {
            if (T* found = c->getComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren(found, includeInactive);
        return found;
    }

    /// This entity's component of type T or the nearest in its parents.
    template <class T>
    [[nodiscard]] T* getComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_) {
            if (T* found = e->getComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }

    /// Calls the handlers registered under `name` on this entity's components; a message with no
    /// handler does nothing. Inactive entities receive nothing.
    void sendMessage(std::string_view name, const std::any& argument = {});
    /// As `sendMessage`, to this entity and all its active descendants.
    void broadcastMessage(std::string_view name, const std::any& argument = {});

    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }
    [[nodiscard]] bool survivesLoads() const { return survivesLoads_; }

private:
    friend class Engine;

    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        auto own = getComponents<T>();
        found.insert(found.end(), own.begin(), own.end());
        for (Entity* c : children_) {
            c->collectInChildren(found, includeInactive);
        }
    }

    void attach(std::unique_ptr<Component> component);
    void detachFromParent();

    static inline std::atomic<std::uint64_t> parentChanges_{0};

    Engine& engine_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool doomed_ = false;  // its destroy hooks have run
    bool survivesLoads_ = false;
    Entity* parent_ = nullptr;
    std::vector<Entity*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
