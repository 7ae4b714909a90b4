/*
 * Reads the free ride's settings from the engine's store and scales a scene's traffic to the
 * chosen density. Without a store module the density is normal and no free ride is chosen.
 */
#include "game/race/FreeRide.hpp"

#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/race/RaceTypes.hpp"

namespace game {
namespace {

// Shares of the scene's own traffic: a heavy ride packs the road well beyond a plain race.
constexpr std::array<float, 4> kTrafficShares{0.0f, 0.5f, 1.0f, 1.75f};

const engine::Store* storeOf(const engine::Engine& engine) {
    auto* module = engine.findModule<engine::StoreModule>();
    return module ? &module->store() : nullptr;
}

}  // namespace

int freeRideTrafficCars(int sceneCars, TrafficDensity density) {
    // The density's number is the index into the shares, so both must keep the same order and the
    // value must lie in 0 to 3. Halves round away from zero: 10 scene cars at heavy give 17.5, so
    // 18.
    const float share = kTrafficShares[static_cast<std::size_t>(density)];
    return static_cast<int>(std::lround(static_cast<float>(sceneCars) * share));
}

TrafficDensity storedTrafficDensity(const engine::Engine& engine) {
    const engine::Store* store = storeOf(engine);
    const int stored = store ? store->getInt(keys::kFreeRideTraffic, 2) : 2;
    // The range check has to come before the cast, because the result later indexes
    // kTrafficShares.
    if (stored < 0 || stored > static_cast<int>(TrafficDensity::Heavy)) {
        engine::Log::warning("Stored free-ride traffic " + std::to_string(stored) +
                             " is not a density; normal traffic is used");
        return TrafficDensity::Normal;
    }
    return static_cast<TrafficDensity>(stored);
}

bool freeRideChosen(const engine::Engine& engine) {
    const engine::Store* store = storeOf(engine);
    return store && store->getInt(keys::kSelectedModeIndex) == static_cast<int>(Mode::FreeRide);
}

}  // namespace game
