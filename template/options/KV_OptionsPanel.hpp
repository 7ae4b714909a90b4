#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}

namespace racing {

/// The options panel of the racing template: one button per graphics switch (bloom,
/// high-quality lights, lens flares) and one for the steering input (on-screen buttons or
/// tilt), each flipping its stored key between 0 and 1. It sits on a UI element and builds its
/// buttons below it, labelled with what is in force.
class KV_OptionsPanel : public engine::Behaviour {
public:
    /// Flips "Bloom"; a press before anything was stored turns bloom off (stores 0).
    void toggleBloom();
    /// Flips "HQLights"; a press before anything was stored stores 0.
    void toggleHQLights();
    /// Flips "LensFlare"; a press before anything was stored stores 1.
    void toggleLensFlare();
    /// Switches "ControllerType" between on-screen buttons (0) and tilt (1).
    void toggleControllerType();

protected:
    /// On first use, stores "ControllerType" = 0 when it is absent, and builds the buttons.
    void awake() override;
    void onEnable() override;

private:
    void addButton(const std::string& name, float y, void (KV_OptionsPanel::*toggle)(),
                   engine::Ref<engine::Text>& label);
    void flip(std::string_view key, bool absentOn);
    void refreshLabels();

    engine::Ref<engine::Text> bloomLabel_;
    engine::Ref<engine::Text> hqLightsLabel_;
    engine::Ref<engine::Text> lensFlareLabel_;
    engine::Ref<engine::Text> controllerLabel_;
};

}  // namespace racing
