/*
 * Links a component to its entity and engine and dispatches named messages to its handlers in
 * registration order.
 */
#include "engine/core/Component.hpp"

#include <utility>

#include "engine/core/Entity.hpp"

namespace engine {

Transform& Component::transform() const {
    return entity_->transform();
}

Engine& Component::engine() const {
    return entity_->engine();
}

void Component::onMessage(std::string name, MessageHandler handler) {
    messageHandlers_.emplace_back(std::move(name), std::move(handler));
}

bool Component::receiveMessage(std::string_view name, const std::any& argument) {
    bool handled = false;
    for (std::size_t i = 0; i < messageHandlers_.size(); ++i) {
        if (messageHandlers_[i].first == name) {
            // A handler may register more, which can move the vector's storage, so it runs from a
            // copy and the loop uses indices.
            auto handler = messageHandlers_[i].second;
            handler(argument);
            handled = true;
        }
    }
    return handled;
}

}  // namespace engine
