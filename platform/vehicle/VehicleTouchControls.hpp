#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"

namespace platform::vehicle {

/// The on-screen driving controls: steering buttons bottom left, brake and gas pedals bottom
/// right with the gas in the corner and nitrous above the brake, each held while any finger
/// rests on it (so steering and gas work together). They stand clear of a bottom banner and of
/// the player's car in the middle; the place above the gas is left to a dashboard.
/// What shows follows the stored "ControllerType": everything for on-screen buttons, the pedals
/// and nitrous for tilt, nothing for the keyboard or a gamepad; nothing while time stands still
/// (pause, results).
class VehicleTouchControls : public engine::Behaviour {
public:
    /// Builds the controls on a canvas of their own named "Vehicle Controls".
    static VehicleTouchControls& create(engine::Engine& engine);
    /// The controls last enabled in `engine` while they stay enabled, or nullptr; read every
    /// frame, so it is kept rather than searched for.
    [[nodiscard]] static VehicleTouchControls* active(const engine::Engine& engine);

    /// A finger rests on that button this frame.
    [[nodiscard]] bool steerLeftHeld() const { return held(steerLeft_); }
    [[nodiscard]] bool steerRightHeld() const { return held(steerRight_); }
    [[nodiscard]] bool brakeHeld() const { return held(brake_); }
    [[nodiscard]] bool gasHeld() const { return held(gas_); }
    [[nodiscard]] bool nitrousHeld() const { return held(nitrous_); }

    /// The buttons, for layout and looks.
    [[nodiscard]] engine::Entity* steerLeftButton() const { return steerLeft_.get(); }
    [[nodiscard]] engine::Entity* steerRightButton() const { return steerRight_.get(); }
    [[nodiscard]] engine::Entity* brakeButton() const { return brake_.get(); }
    [[nodiscard]] engine::Entity* gasButton() const { return gas_.get(); }
    [[nodiscard]] engine::Entity* nitrousButton() const { return nitrous_.get(); }

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    [[nodiscard]] bool held(const engine::Ref<engine::Entity>& button) const;
    static void show(const engine::Ref<engine::Entity>& button, bool shown);

    engine::Ref<engine::Entity> steerLeft_;
    engine::Ref<engine::Entity> steerRight_;
    engine::Ref<engine::Entity> brake_;
    engine::Ref<engine::Entity> gas_;
    engine::Ref<engine::Entity> nitrous_;
    static inline engine::Ref<VehicleTouchControls> active_;
};

}  // namespace platform::vehicle
