#include "game/scenes/cars/CarPrefabs.hpp"

#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/boot/SceneIndices.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/scenes/cars/CarBuilder.hpp"
#include "game/scenes/cars/CarDesign.hpp"
#include "game/scenes/cars/WheelModels.hpp"
#include "template/assets/KV_Wheels.hpp"

namespace game {

void registerCarPrefabs(engine::Engine& engine) {
    for (const std::string_view name : keys::kCarModelNames) {
        const CarDesign* spec = CarDesign::find(name);
        if (!spec) {
            engine::Log::error("Car model " + std::string(name) + " has no spec; it is left out");
            continue;
        }
        engine.prefabs().add(std::string(name), [spec](engine::Engine& e) -> engine::Entity& {
            return CarBuilder::build(e, *spec);
        });
        if (auto* session = NetworkSession::of(engine)) {
            session->registerNetworkPrefab(std::string(name));
        }
    }
    const auto& wheels = racing::KV_Wheels::Instance().wheels;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const std::string name = wheels[i].wheel;
        const int design = static_cast<int>(i);
        engine.prefabs().add(name, [name, design](engine::Engine& e) -> engine::Entity& {
            // A rim is fitted on every car, in the garage and on the road: the garage shows it up
            // close, a race never nearer than the chase camera, at half the triangles.
            const auto detail = e.activeSceneName() == kMainMenuSceneName
                                    ? WheelModels::Detail::Menu
                                    : WheelModels::Detail::Race;
            return WheelModels::build(e, name, design, detail);
        });
    }
}

}  // namespace game
