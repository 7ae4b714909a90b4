#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

class Engine;
class Entity;
class Transform;

/// A piece of an entity. Plain components hold data; `Behaviour` adds the lifecycle hooks.
class Component : public Object {
public:
    using MessageHandler = std::function<void(const std::any&)>;

    [[nodiscard]] Entity& entity() const { return *entity_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] Engine& engine() const;

    /// Registers a handler for messages sent to this component's entity under `name`.
    void onMessage(std::string name, MessageHandler handler);
    /// Calls this component's handlers for `name`; true when one existed.
    bool receiveMessage(std::string_view name, const std::any& argument);

    [[nodiscard]] bool pendingDestroy() const { return pendingDestroy_; }

protected:
    Component() = default;

private:
    friend class Entity;
    friend class Engine;

    Entity* entity_ = nullptr;
    bool pendingDestroy_ = false;
    std::vector<std::pair<std::string, MessageHandler>> messageHandlers_;
};

}  // namespace engine
