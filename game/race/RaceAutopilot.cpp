#include "game/race/RaceAutopilot.hpp"

#include "engine/core/Engine.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "platform/vehicle/Autopilot.hpp"
#include "platform/vehicle/VehicleController.hpp"
#include "template/assets/KV_VantorroProperties.hpp"
#include "template/road/KV_RoadPooling.hpp"
#include "template/traffic/KV_TrafficPooling.hpp"

namespace game {
namespace {

/// The road's lanes that carry the player's direction: on a two-way road the autopilot keeps
/// out of the oncoming half, as a driver would.
std::vector<float> ownDirectionLanes(engine::Engine& engine) {
    const auto* road = engine.findObjectOfType<racing::KV_RoadPooling>();
    if (!road) {
        return {};
    }
    auto* traffic = engine.findObjectOfType<racing::KV_TrafficPooling>();
    std::vector<float> lanes;
    for (const float x : road->laneCenters()) {
        if (!traffic || !traffic->facesOncoming(x)) {
            lanes.push_back(x);
        }
    }
    return lanes;
}

/// An escape is held above its limit, a combo goal has near misses chained, and a race to a
/// finish keeps clear of the traffic.
void aimAtTheGoal(const KV_PlayerHandler& run, platform::vehicle::AutopilotSettings& settings) {
    const KV_GamePlayHandler* race = KV_GamePlayHandler::instance(run.engine());
    if (!race) {
        return;
    }
    const Profile profile = profileOf(run.engine());
    if (race->mode == Mode::Bomb) {
        // Every touch costs lead, so it keeps clear of the traffic rather than pass close.
        settings.minimumSpeed = profile.getFloat(keys::kEscapeSpeedLimit);
        settings.nearMissChance = 0.0f;
    } else if (race->mode == Mode::TimeAttack && profile.getInt(keys::kComboLimit) != 0) {
        settings.chainNearMisses = true;
    } else if (race->mode == Mode::TimeAttack && profile.getInt(keys::kTimeAttackDistance) != 0) {
        // A crash loses a race to a finish, so it passes with room to spare.
        settings.nearMissChance = 0.0f;
    }
}

}  // namespace

void attachAutopilot(KV_PlayerHandler& run, std::uint64_t seed) {
    engine::Entity& car = run.entity();
    if (!car.getComponent<platform::vehicle::VehicleController>() ||
        car.getComponent<platform::vehicle::Autopilot>()) {
        return;
    }
    platform::vehicle::AutopilotSettings settings;
    settings.lanes = ownDirectionLanes(run.engine());
    settings.trafficLayerMask =
        static_cast<std::uint32_t>(racing::KV_VantorroProperties::Instance().trafficCarsLayer);
    settings.seed = seed;
    aimAtTheGoal(run, settings);
    car.addComponent<platform::vehicle::Autopilot>().setSettings(settings);
}

}  // namespace game
