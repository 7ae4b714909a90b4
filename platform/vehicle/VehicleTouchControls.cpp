#include "platform/vehicle/VehicleTouchControls.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "platform/vehicle/DriverInput.hpp"

namespace platform::vehicle {
namespace {

constexpr glm::vec2 kButtonSize{150.0f, 150.0f};
constexpr float kMargin = 24.0f;
// A standard banner is 100 units high at the bottom centre; the controls sit above it.
constexpr float kBottom = 112.0f;
constexpr int kCaptionSize = 34;
// A caption keeps this far from its button's sides and shrinks for a long word (German BREMSE).
constexpr float kCaptionInset = 8.0f;
constexpr int kCaptionMinSize = 20;

/// A translucent square with a caption, anchored to a bottom corner, `slot` buttons in from the
/// corner, `row` buttons up. The player's car drives in the middle of the screen, up to two
/// thirds of the screen's width on a 4:3 one for the largest cars; two buttons a side from the
/// corners keep clear of it.
engine::Entity& makeButton(engine::Engine& engine, engine::Entity& canvas, std::string name,
                           std::string caption, bool right, int slot, int row = 0) {
    engine::Entity& button = engine.createEntity(std::move(name), &canvas);
    auto& rect = button.addComponent<engine::RectTransform>();
    const glm::vec2 corner(right ? 1.0f : 0.0f, 0.0f);
    rect.setAnchorMin(corner);
    rect.setAnchorMax(corner);
    rect.setPivot(corner);
    const float inset = kMargin + static_cast<float>(slot) * (kButtonSize.x + kMargin);
    const float up = kBottom + static_cast<float>(row) * (kButtonSize.y + kMargin);
    rect.setAnchoredPosition({right ? -inset : inset, up});
    rect.setSizeDelta(row == 0 ? kButtonSize : glm::vec2(kButtonSize.x, kButtonSize.y * 0.6f));
    // Dark and see-through, so the white caption reads over a white car as over the road.
    button.addComponent<engine::Image>().setColor({0.05f, 0.07f, 0.12f, 0.55f});

    engine::Entity& label = engine.createEntity("Text", &button);
    auto& labelRect = label.addComponent<engine::RectTransform>();
    labelRect.setAnchorMin({0.0f, 0.0f});
    labelRect.setAnchorMax({1.0f, 1.0f});
    labelRect.setSizeDelta({-2.0f * kCaptionInset, 0.0f});
    auto& text = label.addComponent<engine::Text>(std::move(caption));
    text.setFontSize(kCaptionSize);
    text.setBestFit(kCaptionMinSize);
    text.setAlignment(engine::TextAlignment::MiddleCenter);
    text.setRaycastTarget(false);
    return button;
}

}  // namespace

VehicleTouchControls& VehicleTouchControls::create(engine::Engine& engine) {
    engine::Engine::ConstructionScope scope(engine);
    engine::Entity& canvas = engine.createEntity("Vehicle Controls");
    canvas.addComponent<engine::Canvas>();
    auto& controls = canvas.addComponent<VehicleTouchControls>();
    controls.steerLeft_ = &makeButton(engine, canvas, "Steer Left", "<", false, 0);
    controls.steerRight_ = &makeButton(engine, canvas, "Steer Right", ">", false, 1);
    controls.gas_ = &makeButton(engine, canvas, "Gas", "GAS", true, 0);
    controls.brake_ = &makeButton(engine, canvas, "Brake", "BRAKE", true, 1);
    controls.nitrous_ = &makeButton(engine, canvas, "Nitrous", "NOS", true, 1, 1);
    return controls;
}

VehicleTouchControls* VehicleTouchControls::active(const engine::Engine& engine) {
    VehicleTouchControls* controls = active_.get();
    return controls && &controls->engine() == &engine ? controls : nullptr;
}

void VehicleTouchControls::onEnable() {
    active_ = this;
}

void VehicleTouchControls::onDisable() {
    if (active_.get() == this) {
        active_ = {};
    }
}

void VehicleTouchControls::update() {
    const ControlType type = controlTypeChosen(engine());
    const bool running = engine().clock().timeScale() > 0.0f;
    const bool pedals =
        running && (type == ControlType::OnScreenButtons || type == ControlType::Tilt);
    const bool steering = pedals && type == ControlType::OnScreenButtons;
    show(steerLeft_, steering);
    show(steerRight_, steering);
    show(gas_, pedals);
    show(brake_, pedals);
    show(nitrous_, pedals);
}

void VehicleTouchControls::show(const engine::Ref<engine::Entity>& button, bool shown) {
    engine::Entity* entity = button.get();
    if (entity && entity->activeSelf() != shown) {
        entity->setActive(shown);
    }
}

bool VehicleTouchControls::held(const engine::Ref<engine::Entity>& button) const {
    const engine::Entity* entity = button.get();
    const auto* input = engine().findModule<engine::Input>();
    // Laying out the button is dear and most frames nothing touches the screen.
    if (!entity || !input || input->touches().empty() || !entity->activeInHierarchy()) {
        return false;
    }
    const auto* rect = entity->getComponent<engine::RectTransform>();
    if (!rect) {
        return false;
    }
    const engine::UiRect area = rect->screenRect();
    for (const engine::Touch& touch : input->touches()) {
        if (touch.phase != engine::TouchPhase::Ended && area.contains(touch.position)) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::vehicle
