/*
 * Builds four buttons under the panel's entity and keeps their captions in step with the stored
 * options. A press runs a toggle, which changes the store where there is one and then rewrites all
 * four captions; enabling the panel rewrites them too. The store holds the only copy of each
 * option: the panel keeps just references to its caption texts, and these have to be bound by the
 * button building before a refresh can show anything. Without a store the buttons still appear,
 * but presses change nothing and no caption text is set.
 */
#include "template/options/KV_OptionsPanel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/store/Store.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "template/options/TemplateOptions.hpp"

namespace racing {

namespace {

// What a press flips from when nothing is stored yet: bloom and high-quality lights count as
// on, lens flares as off.
constexpr bool kBloomAbsentOn = true;
constexpr bool kHQLightsAbsentOn = true;
// Captions are read with these same fallbacks, so what a button shows and what a press starts from
// agree: with nothing stored, lens flares show OFF.
constexpr bool kLensFlareAbsentOn = false;

constexpr glm::vec2 kButtonSize{420.0f, 72.0f};
// Distance between button centres: with buttons 72 high, a step of 96 leaves gaps of 24.
constexpr float kButtonStep = 96.0f;

[[nodiscard]] std::string onOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

void KV_OptionsPanel::awake() {
    if (engine::Store* store = TemplateOptions::store(engine())) {
        // Only a missing key is filled in, so a tilt choice saved earlier survives.
        if (!store->hasKey(TemplateOptions::kControllerType)) {
            store->setInt(TemplateOptions::kControllerType, 0);
        }
    }
    // The multiples 1.5, 0.5, -0.5 and -1.5 centre the four buttons on the panel, at y = 144, 48,
    // -48 and -144.
    addButton("Bloom Button", 1.5f * kButtonStep, &KV_OptionsPanel::toggleBloom, bloomLabel_);
    addButton("HQ Lights Button", 0.5f * kButtonStep, &KV_OptionsPanel::toggleHQLights,
              hqLightsLabel_);
    addButton("Lens Flare Button", -0.5f * kButtonStep, &KV_OptionsPanel::toggleLensFlare,
              lensFlareLabel_);
    addButton("Controls Button", -1.5f * kButtonStep, &KV_OptionsPanel::toggleControllerType,
              controllerLabel_);
}

void KV_OptionsPanel::onEnable() {
    refreshLabels();
}

void KV_OptionsPanel::addButton(const std::string& name, float y, void (KV_OptionsPanel::*toggle)(),
                                engine::Ref<engine::Text>& label) {
    auto& button = engine().createEntity(name, &entity());
    auto& rect = button.addComponent<engine::RectTransform>();
    rect.setSizeDelta(kButtonSize);
    rect.setAnchoredPosition({0.0f, y});
    button.addComponent<engine::Image>().setColor({0.1f, 0.12f, 0.16f, 0.85f});
    // The member pointer is captured by value because the press comes long after this call has
    // returned.
    button.addComponent<engine::Button>().addListener(*this, [this, toggle] { (this->*toggle)(); });

    auto& caption = engine().createEntity("Label", &button);
    auto& captionRect = caption.addComponent<engine::RectTransform>();
    // Anchors on opposite corners with no extra size stretch the caption over the whole button.
    captionRect.setAnchorMin({0.0f, 0.0f});
    captionRect.setAnchorMax({1.0f, 1.0f});
    captionRect.setSizeDelta({0.0f, 0.0f});
    auto& text = caption.addComponent<engine::Text>();
    text.setFontSize(30);
    text.setAlignment(engine::TextAlignment::MiddleCenter);
    // The caption covers the button, so it must not take the pointer hits meant for it.
    text.setRaycastTarget(false);
    // Binds the caller's member to this caption; refreshLabels skips a label that was left
    // unbound.
    label = &text;
}

void KV_OptionsPanel::toggleBloom() {
    flip(TemplateOptions::kBloom, kBloomAbsentOn);
}

void KV_OptionsPanel::toggleHQLights() {
    flip(TemplateOptions::kHQLights, kHQLightsAbsentOn);
}

void KV_OptionsPanel::toggleLensFlare() {
    flip(TemplateOptions::kLensFlare, kLensFlareAbsentOn);
}

void KV_OptionsPanel::toggleControllerType() {
    if (engine::Store* store = TemplateOptions::store(engine())) {
        // The vehicle steers by tilt whenever the value is not 0.
        const bool tilt = store->getInt(TemplateOptions::kControllerType, 0) != 0;
        // Any value other than 0 counts as tilt, so a stored 2 goes to 0, and the next press
        // stores 1.
        store->setInt(TemplateOptions::kControllerType, tilt ? 0 : 1);
    }
    refreshLabels();
}

void KV_OptionsPanel::flip(std::string_view key, bool absentOn) {
    if (engine::Store* store = TemplateOptions::store(engine())) {
        TemplateOptions::flip(*store, key, absentOn);
    }
    refreshLabels();
}

void KV_OptionsPanel::refreshLabels() {
    const engine::Store* store = TemplateOptions::store(engine());
    if (!store) {
        return;
    }
    // The text is looked up on each refresh, so a caption that no longer exists is passed over.
    const auto show = [](const engine::Ref<engine::Text>& label, const std::string& text) {
        if (engine::Text* target = label.get()) {
            target->setText(text);
        }
    };
    show(bloomLabel_,
         "BLOOM: " + onOff(TemplateOptions::isOn(*store, TemplateOptions::kBloom, kBloomAbsentOn)));
    show(hqLightsLabel_,
         "HQ LIGHTS: " +
             onOff(TemplateOptions::isOn(*store, TemplateOptions::kHQLights, kHQLightsAbsentOn)));
    show(lensFlareLabel_,
         "LENS FLARE: " +
             onOff(TemplateOptions::isOn(*store, TemplateOptions::kLensFlare, kLensFlareAbsentOn)));
    const bool tilt = store->getInt(TemplateOptions::kControllerType, 0) != 0;
    show(controllerLabel_, tilt ? "CONTROLS: TILT" : "CONTROLS: BUTTONS");
}

}  // namespace racing
