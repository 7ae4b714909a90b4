/*
 * Builds the wheel catalogue from JSON, with a generated built-in list behind it. Instance loads
 * through AssetCache on first use, and load sends the parsed asset through fromJson. A wheel's
 * position is its identity, so readWheels returns either every entry of the asset in order or the
 * complete built-in list, never a mixture or an empty list.
 */
#include "template/assets/KV_Wheels.hpp"

#include <iterator>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "template/assets/AssetCache.hpp"
#include "template/assets/AssetReader.hpp"

namespace racing {
namespace {

constexpr std::string_view kAsset = "KV_Wheels";

void logProblem(std::string_view problem) {
    engine::Log::warning(std::string(kAsset) + ": " + std::string(problem));
}

// Tested before readWheel, so that an entry without a usable name rejects the list instead of
// becoming a wheel with an empty name.
bool namesAModel(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    const auto model = entry.find("wheel");
    return model != entry.end() && model->is_string() && !model->get<std::string>().empty();
}

KV_Wheels::Wheel readWheel(const nlohmann::json& entry, std::size_t index) {
    const AssetReader reader(std::string(kAsset) + " wheels[" + std::to_string(index) + "]", entry);
    // A missing price leaves 0 and a missing unlocked leaves false, so such a wheel is free but
    // not owned from the start.
    KV_Wheels::Wheel wheel;
    reader.read("wheel", wheel.wheel);
    reader.read("unlocked", wheel.unlocked);
    reader.read("price", wheel.price);
    if (wheel.price < 0) {
        reader.complain("price", "is negative", "0");
        wheel.price = 0;
    }
    return wheel;
}

// Wheel indices are stored per car, so a list with an unusable entry is replaced whole rather
// than shifting every later wheel onto another index; an empty list would leave the shop bare.
std::vector<KV_Wheels::Wheel> readWheels(const AssetReader& reader) {
    // The reader has already logged a missing or mistyped list, so nothing more is logged here.
    const auto* list = reader.array("wheels");
    if (!list) {
        return KV_Wheels::defaults().wheels;
    }
    if (list->empty()) {
        logProblem("the wheel list is empty; using the built-in wheel list.");
        return KV_Wheels::defaults().wheels;
    }
    std::vector<KV_Wheels::Wheel> wheels;
    for (const auto& entry : *list) {
        if (!namesAModel(entry)) {
            // The size equals the index of the current entry, since each earlier one was pushed.
            logProblem("wheels[" + std::to_string(wheels.size()) +
                       "] names no wheel model; using the built-in wheel list.");
            return KV_Wheels::defaults().wheels;
        }
        wheels.push_back(readWheel(entry, wheels.size()));
    }
    return wheels;
}

}  // namespace

const KV_Wheels& KV_Wheels::Instance() {
    return AssetCache<KV_Wheels>::instance();
}

// Pointers from wheelAt must be fetched again afterwards, because the list they lead into is
// replaced.
void KV_Wheels::reloadForTests() {
    AssetCache<KV_Wheels>::reload();
}

const KV_Wheels::Wheel* KV_Wheels::wheelAt(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With
    // the 11 built-in wheels, 10 is the last valid index.
    if (index < 0 || static_cast<std::size_t>(index) >= wheels.size()) {
        return nullptr;
    }
    return &wheels[static_cast<std::size_t>(index)];
}

// Rims are small purchases next to cars: the first one or two races, the last ones a dozen.
KV_Wheels KV_Wheels::defaults() {
    constexpr int kPrices[] = {0, 600, 900, 1200, 1600, 2000, 2600, 3300, 4200, 5200, 6500};
    KV_Wheels catalogue;
    for (std::size_t i = 0; i < std::size(kPrices); ++i) {
        // Name, ownership and price all follow from the position: index 0 gives Wheel-0, owned at
        // price 0, and index 3 gives Wheel-3, locked at 1200. Appending a price therefore adds a
        // wheel, while inserting one changes the price of those after it.
        catalogue.wheels.push_back({"Wheel-" + std::to_string(i), kPrices[i] == 0, kPrices[i]});
    }
    return catalogue;
}

KV_Wheels KV_Wheels::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        logProblem("the asset is not a JSON object; using the built-in catalogue.");
        return defaults();
    }
    const AssetReader reader(std::string(kAsset), json);
    // Can start empty, unlike a catalogue with further fields, because the list is its only
    // content and readWheels supplies its own fallback.
    KV_Wheels catalogue;
    catalogue.wheels = readWheels(reader);
    return catalogue;
}

KV_Wheels KV_Wheels::load() {
    const auto json = engine::Resources::loadJson(kResource);
    return json ? fromJson(*json) : defaults();
}

}  // namespace racing
