/*
 * Builds UI entities in layers: an element is an entity with a placed rectangle, a panel or label
 * adds one drawable to an element, and a button puts a click handler and a caption on a panel.
 * Each layer works on what the one below it returns, so anchors, size and offset are applied in
 * `element` alone. The helpers hand back references so that callers can adjust the result further.
 */
#include "game/scenes/UiBuilder.hpp"

#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace game::ui {
namespace {

constexpr engine::Color kButtonColor{0.95f, 0.55f, 0.1f, 1.0f};

}  // namespace

engine::Entity& canvas(engine::Engine& engine, const std::string& name, int sortOrder) {
    auto& root = engine.createEntity(name);
    root.addComponent<engine::Canvas>().setSortOrder(sortOrder);
    return root;
}

engine::Entity& element(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                        const Place& place) {
    auto& entity = engine.createEntity(name, &parent);
    auto& rect = entity.addComponent<engine::RectTransform>();
    rect.setAnchorMin(place.anchorMin);
    rect.setAnchorMax(place.anchorMax);
    rect.setSizeDelta(place.size);
    rect.setAnchoredPosition(place.position);
    return entity;
}

engine::Image& panel(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                     const Place& place, const engine::Color& color) {
    auto& image = element(engine, name, parent, place).addComponent<engine::Image>();
    image.setColor(color);
    return image;
}

engine::Text& label(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                    const Place& place, const std::string& text, int fontSize) {
    auto& shown = element(engine, name, parent, place).addComponent<engine::Text>(text);
    shown.setFontSize(fontSize);
    shown.setAlignment(engine::TextAlignment::MiddleCenter);
    return shown;
}

engine::Text& caption(engine::Engine& engine, engine::Entity& button, const std::string& text,
                      int fontSize) {
    // The child is named "Text" for every button. `kCaption` takes 16 off the width and 10 off the
    // height, so a 200 by 60 button leaves its caption 184 by 50.
    engine::Text& shown = label(engine, "Text", button, kCaption, text, fontSize);
    shown.setBestFit(kCaptionMinFont);
    return shown;
}

engine::Button& button(engine::Engine& engine, const std::string& name, engine::Entity& parent,
                       const Place& place, const std::string& caption,
                       std::function<void()> onClick) {
    engine::Image& face = panel(engine, name, parent, place, kButtonColor);
    auto& pressable = face.entity().addComponent<engine::Button>();
    pressable.addListener(std::move(onClick));
    // The `caption` parameter hides the function of the same name in here, so the call needs its
    // `ui::` qualifier.
    ui::caption(engine, face.entity(), caption, 28);
    return pressable;
}

}  // namespace game::ui
