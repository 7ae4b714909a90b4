/*
 * Builds the car catalogue from JSON, with a built-in list behind it. Instance goes through
 * AssetCache to load, which hands the parsed asset to fromJson or takes defaults when there is
 * none. Within fromJson a damaged field costs only that field, while an entry without a model name
 * costs the whole list, because positions in the list serve as car indices. Lists accepted from
 * the asset and the built-in one are both kept in their written order for the same reason.
 */
#include "template/assets/KV_PlayerCars.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "template/assets/AssetCache.hpp"
#include "template/assets/AssetReader.hpp"

namespace racing {
namespace {

constexpr std::string_view kAsset = "KV_PlayerCars";

void logProblem(std::string_view problem) {
    engine::Log::warning(std::string(kAsset) + ": " + std::string(problem));
}

// The gate an entry must pass before readCar sees it. The kind is tested before the text is taken,
// since the JSON library throws when a non-string is read as a string.
bool namesAModel(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return false;
    }
    const auto model = entry.find("playerCar");
    return model != entry.end() && model->is_string() && !model->get<std::string>().empty();
}

// Names 0 as the fallback in the log line, because the value used here is not the built-in one
// that complain mentions by default.
void clampToZero(const AssetReader& reader, std::string_view field, int& value) {
    if (value < 0) {
        reader.complain(field, "is negative", "0");
        value = 0;
    }
}

KV_PlayerCars::Car readCar(const nlohmann::json& entry, std::size_t index) {
    const AssetReader reader(std::string(kAsset) + " cars[" + std::to_string(index) + "]", entry);
    // Fallbacks come from the initialisers of Car, not from the built-in car at the same index: an
    // entry without a price costs 25000 even at index 1, where the built-in car costs 5000.
    KV_PlayerCars::Car car;
    reader.read("playerCar", car.playerCar);
    reader.read("maxSpeed", car.maxSpeed);
    reader.read("maxHandling", car.maxHandling);
    reader.read("maxBraking", car.maxBraking);
    reader.read("unlocked", car.unlocked);
    reader.read("price", car.price);
    reader.read("exp", car.exp);
    // The clamps follow the reads because they judge the value that was actually taken from the
    // entry.
    clampToZero(reader, "price", car.price);
    clampToZero(reader, "exp", car.exp);
    return car;
}

// Car indices are stored in the profile, so a list with an unusable entry is replaced whole:
// dropping the entry would shift every later car onto another car's index.
std::vector<KV_PlayerCars::Car> readCars(const AssetReader& reader) {
    const auto* list = reader.array("cars");
    if (!list) {
        return KV_PlayerCars::defaults().cars;
    }
    std::vector<KV_PlayerCars::Car> cars;
    for (const auto& entry : *list) {
        if (!namesAModel(entry)) {
            // Each earlier entry was pushed, so the size of the list so far is the index of the
            // current entry.
            logProblem("cars[" + std::to_string(cars.size()) +
                       "] names no car model; using the built-in car list.");
            return KV_PlayerCars::defaults().cars;
        }
        cars.push_back(readCar(entry, cars.size()));
    }
    // An empty array passes through as an empty list, which fromJson then deals with.
    return cars;
}

// The menu needs at least one car to show and race with, and the player must be able to own it.
KV_PlayerCars::Car freeFirstCar() {
    // Taken as a copy, since the catalogue it comes from is a temporary that ends with this
    // statement.
    auto car = KV_PlayerCars::defaults().cars.front();
    car.unlocked = true;
    car.price = 0;
    return car;
}

KV_PlayerCars::Car builtInCar(std::string_view model, float maxSpeed, float handling, float braking,
                              int price, int exp) {
    // Ownership follows from the price: 0 gives an unlocked car, 5000 a locked one. The values are
    // matched to the fields of Car by position, so the order here must follow the struct.
    return {std::string(model), maxSpeed, handling, braking, price == 0, price, exp};
}

}  // namespace

const KV_PlayerCars& KV_PlayerCars::Instance() {
    return AssetCache<KV_PlayerCars>::instance();
}

// The catalogue object stays in place but its list is replaced, so pointers obtained from carAt
// before the call must not be used after it.
void KV_PlayerCars::reloadForTests() {
    AssetCache<KV_PlayerCars>::reload();
}

// With the 13 built-in cars, indices 0 to 12 give an entry, while -1 and 13 give nullptr. The
// pointer leads into the list and lasts only while the list is unchanged.
const KV_PlayerCars::Car* KV_PlayerCars::carAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) {
        return nullptr;
    }
    return &cars[static_cast<std::size_t>(index)];
}

// Prices follow a race's pay of a few hundred coins a minute: the next cars are a few races away,
// the Lamborghini a long goal.
KV_PlayerCars KV_PlayerCars::defaults() {
    KV_PlayerCars catalogue;
    // Add new cars at the end: inserting one in the middle would make stored indices point at
    // other cars.
    catalogue.cars = {
        builtInCar("0-VW-Golf", 200.0f, 4.0f, 4.0f, 0, 0),
        builtInCar("1-Audi-A3", 210.0f, 4.0f, 4.0f, 5000, 1),
        builtInCar("2-BMW-1.18", 215.0f, 4.0f, 4.0f, 9000, 2),
        builtInCar("3-MiniChooper", 210.0f, 4.5f, 4.0f, 14000, 3),
        builtInCar("4-Nissan", 240.0f, 4.0f, 4.0f, 22000, 5),
        builtInCar("5-Mustang", 255.0f, 3.5f, 4.0f, 35000, 7),
        builtInCar("6-Camarro", 260.0f, 3.5f, 4.0f, 50000, 9),
        builtInCar("7-Audi-Q7", 235.0f, 3.5f, 4.5f, 70000, 11),
        builtInCar("8-BMW-X5", 240.0f, 3.5f, 4.5f, 95000, 13),
        builtInCar("9-Porsche", 295.0f, 4.5f, 4.5f, 130000, 15),
        builtInCar("10-Audi-R8", 315.0f, 4.5f, 4.5f, 180000, 17),
        builtInCar("11-Mcleren", 330.0f, 5.0f, 5.0f, 250000, 20),
        builtInCar("12-Lamborghini", 340.0f, 5.0f, 5.0f, 350000, 22),
    };
    catalogue.bombedVehicleForBombMode = "Bombed-Vehicle";
    return catalogue;
}

KV_PlayerCars KV_PlayerCars::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        logProblem("the asset is not a JSON object; using the built-in catalogue.");
        return defaults();
    }
    const AssetReader reader(std::string(kAsset), json);
    // Starting from the built-in catalogue gives bombedVehicleForBombMode its fallback when the
    // read below refuses the field.
    KV_PlayerCars catalogue = defaults();
    catalogue.cars = readCars(reader);
    if (catalogue.cars.empty()) {
        logProblem("the car list is empty; offering the first built-in car for free.");
        catalogue.cars = {freeFirstCar()};
    }
    reader.read("bombedVehicleForBombMode", catalogue.bombedVehicleForBombMode);
    return catalogue;
}

KV_PlayerCars KV_PlayerCars::load() {
    const auto json = engine::Resources::loadJson(kResource);
    return json ? fromJson(*json) : defaults();
}

}  // namespace racing
