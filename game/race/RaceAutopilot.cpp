#include "game/race/RaceAutopilot.hpp"

#include "engine/core/Engine.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/road/KV_RoadPooling.hpp"

namespace game {

void attachAutopilot(KV_PlayerHandler& run, std::uint64_t seed) {
    engine::Entity& car = run.entity();
    if (!car.getComponent<platform::vehicle::VehicleController>() ||
        car.getComponent<platform::vehicle::Autopilot>()) {
        return;
    }
    platform::vehicle::AutopilotSettings settings;
    if (const auto* road = run.engine().findObjectOfType<racing::KV_RoadPooling>()) {
        settings.lanes = road->laneCenters();
    }
    settings.trafficLayerMask =
        static_cast<std::uint32_t>(racing::KV_VantorroProperties::Instance().trafficCarsLayer);
    settings.seed = seed;
    car.addComponent<platform::vehicle::Autopilot>().setSettings(settings);
}

}  // namespace game
