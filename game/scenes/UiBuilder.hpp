#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
class Engine;
class Entity;
class Image;
class Text;
}  // namespace engine

namespace game::ui {

/// Where an element sits in its parent: anchors (fractions of the parent), size and offset.
struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 size{0.0f};
    glm::vec2 position{0.0f};
};

/// Stretched over the whole parent.
inline constexpr Place kFill{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

/// A click handler that runs `action` on `target` while it lives: a click during a scene switch
/// must not reach a destroyed component.
template <class Target, class Action>
auto whileAlive(Target& target, Action action) {
    return [ref = engine::Ref<Target>(&target), action] {
        if (Target* live = ref.get()) {
            action(*live);
        }
    };
}

/// A canvas root.
engine::Entity& canvas(engine::Engine& engine, const std::string& name, int sortOrder = 0);
/// An element with only a rectangle.
engine::Entity& element(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                        const Place& place);
/// A coloured rectangle.
engine::Image& panel(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                     const Place& place, const engine::Color& color);
/// A centred text label.
engine::Text& label(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                    const Place& place, const std::string& text, int fontSize);
/// A button with a caption as its child "Text"; `onClick` runs when it is clicked.
engine::Button& button(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place, const std::string& caption,
                       std::function<void()> onClick);

}  // namespace game::ui
