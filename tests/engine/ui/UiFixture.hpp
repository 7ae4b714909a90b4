#pragma once

#include <memory>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

/// A headless engine with Input and the UI system, a 1280x720 screen and a canvas at that
/// reference resolution, so canvas units are screen pixels unless a test changes the screen.
class UiFixture : public EngineFixture {
protected:
    /// An element whose rectangle is `min`..`min + size` in its parent, anchored bottom-left.
    engine::Entity& element(const std::string& name, engine::Entity& parent, glm::vec2 min,
                            glm::vec2 size) {
        engine::Entity& e = engine.createEntity(name, &parent);
        auto& rect = e.addComponent<engine::RectTransform>();
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({0, 0});
        rect.setPivot({0, 0});
        rect.setAnchoredPosition(min);
        rect.setSizeDelta(size);
        return e;
    }

    engine::Button& button(const std::string& name, engine::Entity& parent, glm::vec2 min,
                           glm::vec2 size) {
        engine::Entity& e = element(name, parent, min, size);
        e.addComponent<engine::Image>();
        return e.addComponent<engine::Button>();
    }

    /// Presses at `down`, releases at `up`, one frame each.
    void tap(glm::vec2 down, glm::vec2 up) {
        input.injectTouchDown(0, down);
        input.injectTouchUp(0, up);
        frames(2);
    }
    void tap(glm::vec2 at) { tap(at, at); }

    engine::Input& input = engine.addModule(std::make_unique<engine::Input>());
    engine::UiSystem& ui = engine.addModule(std::make_unique<engine::UiSystem>(engine));
    engine::Entity& canvasEntity = engine.createEntity("Canvas");
    engine::Canvas& canvas = canvasEntity.addComponent<engine::Canvas>();
};

}  // namespace testing_support
