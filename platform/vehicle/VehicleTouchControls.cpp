#include "platform/vehicle/VehicleTouchControls.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "platform/vehicle/DriverInput.hpp"

namespace platform::vehicle {
namespace {

constexpr glm::vec2 kButtonSize{170.0f, 170.0f};
constexpr float kMargin = 30.0f;

/// A translucent square anchored to a bottom corner, `slot` buttons in from that corner.
engine::Entity& makeButton(engine::Engine& engine, engine::Entity& canvas, std::string name,
                           bool right, int slot) {
    engine::Entity& button = engine.createEntity(std::move(name), &canvas);
    auto& rect = button.addComponent<engine::RectTransform>();
    const glm::vec2 corner(right ? 1.0f : 0.0f, 0.0f);
    rect.setAnchorMin(corner);
    rect.setAnchorMax(corner);
    rect.setPivot(corner);
    const float inset = kMargin + static_cast<float>(slot) * (kButtonSize.x + kMargin);
    rect.setAnchoredPosition({right ? -inset : inset, kMargin});
    rect.setSizeDelta(kButtonSize);
    button.addComponent<engine::Image>().setColor({1.0f, 1.0f, 1.0f, 0.35f});
    return button;
}

}  // namespace

VehicleTouchControls& VehicleTouchControls::create(engine::Engine& engine) {
    engine::Engine::ConstructionScope scope(engine);
    engine::Entity& canvas = engine.createEntity("Vehicle Controls");
    canvas.addComponent<engine::Canvas>();
    auto& controls = canvas.addComponent<VehicleTouchControls>();
    controls.steerLeft_ = &makeButton(engine, canvas, "Steer Left", false, 0);
    controls.steerRight_ = &makeButton(engine, canvas, "Steer Right", false, 1);
    controls.gas_ = &makeButton(engine, canvas, "Gas", true, 0);
    controls.brake_ = &makeButton(engine, canvas, "Brake", true, 1);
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
    const bool buttons = !tiltSteeringChosen(engine());
    for (engine::Entity* button : {steerLeft_.get(), steerRight_.get()}) {
        if (button && button->activeSelf() != buttons) {
            button->setActive(buttons);
        }
    }
}

bool VehicleTouchControls::held(const engine::Ref<engine::Entity>& button) const {
    const engine::Entity* entity = button.get();
    const auto* input = engine().findModule<engine::Input>();
    if (!entity || !input || !entity->activeInHierarchy()) {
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
