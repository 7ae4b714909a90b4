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
/// How far a button's caption keeps from either side of the button: a word drawn edge to edge
/// reads as squeezed in, and as cut at a glance.
inline constexpr float kCaptionInset = 8.0f;
/// `place`, `kCaptionInset` in from either side: for a label laid across a button or a card.
constexpr Place inset(Place place) {
    place.size.x -= 2.0f * kCaptionInset;
    return place;
}
/// How far a button's caption keeps from its top and bottom: two lines, or one grown with the
/// text size, drawn from edge to edge of the face read as crammed in.
inline constexpr float kCaptionHeadroom = 5.0f;
/// A button's caption: over the whole button but `kCaptionInset` in from its sides and
/// `kCaptionHeadroom` from its top and bottom.
inline constexpr Place kCaption{
    kFill.anchorMin, kFill.anchorMax, {-2.0f * kCaptionInset, -2.0f * kCaptionHeadroom}, {}};
/// The smallest a button's caption is drawn where a long word or a larger text size would not
/// fit it between its insets.
inline constexpr int kCaptionMinFont = 14;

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
/// A label that captions a button, `kCaption` placed and drawn smaller where it must be.
engine::Text& caption(engine::Engine& engine, engine::Entity& button, const std::string& text,
                      int fontSize);
/// A button with a caption as its child "Text"; `onClick` runs when it is clicked.
engine::Button& button(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place, const std::string& caption,
                       std::function<void()> onClick);

}  // namespace game::ui
