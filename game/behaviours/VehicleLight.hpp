#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace platform::vehicle {
class VehicleController;
}

namespace game {

/// A car lamp whose strength follows the car: brake lights glow with the brake input,
/// indicators at a fixed strength.
class VehicleLight : public engine::Behaviour {
public:
    enum class LightType { HeadLight = 0, BrakeLight = 1, ReverseLight = 2, Indicator = 3 };

    engine::Ref<platform::vehicle::VehicleController> carController;
    LightType lightType = LightType::HeadLight;

protected:
    void start() override;
    void fixedUpdate() override;
};

}  // namespace game
