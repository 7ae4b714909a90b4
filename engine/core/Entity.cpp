/*
 * Keeps the entity tree, the component lists and message delivery. Parent and child links are
 * plain pointers changed in pairs, and each change also bumps a process-wide counter and tells the
 * transform. Changes of active state or parent end in the engine's refreshActivation, and new
 * components go to its componentAdded. Messages reach an entity's own components first, then its
 * children.
 */
#include "engine/core/Entity.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"

namespace engine {

Entity::Entity(Engine& engine, std::string name)
    : engine_(engine), transform_(*this), name_(std::move(name)) {}

Entity::~Entity() = default;

void Entity::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    engine_.refreshActivation(*this);
}

void Entity::setParent(Entity* parent, bool keepWorldPose) {
    // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
    // upward walks in path and isDescendantOf endless.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) {
        return;
    }
    // Read while the old parent is still linked, since the world pose depends on the chain of
    // parents.
    const glm::vec3 position = transform_.position();
    const glm::quat rotation = transform_.rotation();
    detachFromParent();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    parentChanges_.fetch_add(1, std::memory_order_relaxed);
    transform_.parentChanged();
    if (keepWorldPose) {
        transform_.setPosition(position);
        transform_.setRotation(rotation);
    }
    // Comes last, so activation is worked out with the new parent and pose in place.
    engine_.refreshActivation(*this);
}

void Entity::detachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
        parentChanges_.fetch_add(1, std::memory_order_relaxed);
        transform_.parentChanged();
    }
}

Entity* Entity::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Entity* Entity::findChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // Siblings may share a name, so a match that leads nowhere doesn't end the search: for "A/B"
    // with two children "A", the second is tried when the first has no "B".
    for (Entity* c : children_) {
        if (c->name_ != head || c->pendingDestroy_) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return c;
        }
        if (Entity* found = c->findChild(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

std::string Entity::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Entity::isDescendantOf(const Entity& ancestor) const {
    for (const Entity* e = parent_; e; e = e->parent_) {
        if (e == &ancestor) {
            return true;
        }
    }
    return false;
}

void Entity::attach(std::unique_ptr<Component> component) {
    component->entity_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    engine_.componentAdded(added);
}

void Entity::sendMessage(std::string_view name, const std::any& argument) {
    if (!activeInHierarchy_ || pendingDestroy_) {
        return;
    }
    // Handlers may add components; index the list rather than iterate it.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!components_[i]->pendingDestroy()) {
            components_[i]->receiveMessage(name, argument);
        }
    }
}

void Entity::broadcastMessage(std::string_view name, const std::any& argument) {
    if (!activeInHierarchy_) {
        return;
    }
    sendMessage(name, argument);
    // Walks a copy, as handlers may re-parent children and so change the list.
    const auto children = children_;
    for (Entity* c : children) {
        c->broadcastMessage(name, argument);
    }
}

}  // namespace engine
