#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/input/sdl/SdlInputFeeder.hpp"

namespace rushline {

/// Drives the player's car from a game controller's analogue stick and triggers. The car's own
/// input reads keys, touch and tilt, which a controller reaches only as keys (full lock, full
/// throttle); while the stick or a trigger is off centre this hands the car the analogue
/// amounts instead, merged with what the other devices ask, and lets go once they are back.
class GamepadDriver : public engine::Behaviour {
public:
    /// Reads `reading`, which must outlive the behaviour's updates (the window's input feeder).
    void setReading(const engine::SdlInputFeeder::GamepadReading* reading) { reading_ = reading; }

protected:
    void update() override;
    void onDisable() override;

private:
    void letGo();

    const engine::SdlInputFeeder::GamepadReading* reading_ = nullptr;
    bool driving_ = false;
};

}  // namespace rushline
