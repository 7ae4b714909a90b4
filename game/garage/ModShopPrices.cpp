/*
 * Builds the shop's price table by laying the JSON asset over built-in values, so a missing or
 * broken asset still gives a full table. `Instance` calls `load` once, `load` hands the JSON to
 * `fromJson`, and `fromJson` starts from `defaults` and replaces one part at a time. The parts
 * fail differently: a price list is taken whole or not at all, a settings list drops single
 * entries, and upgrade prices fall back one by one.
 */
#include "game/garage/ModShopPrices.hpp"

#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "template/assets/AssetReader.hpp"

namespace game {
namespace {

constexpr std::string_view kAsset = "ModShopPrices";

// A local static is built on the first call, so it does not depend on the order in which globals
// are initialised. The empty optional means "not loaded yet".
std::optional<ModShopPrices>& cache() {
    static std::optional<ModShopPrices> instance;
    return instance;
}

void logProblem(const std::string& problem) {
    engine::Log::warning(std::string(kAsset) + ": " + problem);
}

/// A price list indexed by item number: it must have one whole, non-negative price per item, or
/// the built-in list is kept whole (a shorter list would shift prices onto other items).
template <std::size_t N>
void readPriceList(const nlohmann::json& json, std::string_view field, std::array<int, N>& prices) {
    const auto found = json.find(field);
    // The size must match exactly: `paint` needs 11 entries, and 10 or 12 keep the built-in list.
    if (found == json.end() || !found->is_array() || found->size() != N) {
        logProblem(std::string(field) + " is not a list of " + std::to_string(N) +
                   " prices; using the built-in prices.");
        return;
    }
    // Prices gather in a local array, so a bad entry at index 7 leaves `prices` untouched and not
    // half replaced.
    std::array<int, N> read{};
    for (std::size_t i = 0; i < N; ++i) {
        const nlohmann::json& price = (*found)[i];
        // The type test must come first, because `get` throws on a string. It also refuses 400.0,
        // which JSON parses as a floating-point number. The limit is compared as `long long`
        // before the value is narrowed: 3000000000 would not fit a 32-bit `int`.
        if (!price.is_number_integer() || price.get<long long>() < 0 ||
            price.get<long long>() > 1000000000) {
            logProblem(std::string(field) + "[" + std::to_string(i) +
                       "] is not a whole number of coins; using the built-in prices.");
            return;
        }
        read[i] = price.get<int>();
    }
    prices = read;
}

// Both ends belong to the range; NaN and the infinities fail.
bool inRange(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

/// The settings of a list; an unusable entry is left out with a log line, and a list with none
/// left keeps the built-in settings.
std::vector<ModShopPrices::Setting> readSettings(const nlohmann::json& json, std::string_view field,
                                                 float low, float high,
                                                 std::vector<ModShopPrices::Setting> fallback) {
    const auto found = json.find(field);
    if (found == json.end() || !found->is_array()) {
        logProblem(std::string(field) + " is not a list; using the built-in settings.");
        return fallback;
    }
    std::vector<ModShopPrices::Setting> settings;
    for (std::size_t i = 0; i < found->size(); ++i) {
        const std::string where =
            std::string(kAsset) + " " + std::string(field) + "[" + std::to_string(i) + "]";
        const nlohmann::json& entry = (*found)[i];
        if (!entry.is_object()) {
            logProblem(std::string(field) + "[" + std::to_string(i) +
                       "] is not an object; left out.");
            continue;
        }
        const racing::AssetReader reader(where, entry);
        ModShopPrices::Setting setting;
        // These start values fail the check below on purpose. If a field is absent and `read`
        // leaves it alone, the entry is rejected; the struct's own zeros would pass as a free
        // setting with 0 camber.
        setting.front = std::nanf("");
        setting.rear = std::nanf("");
        setting.price = -1;
        reader.read("name", setting.name);
        reader.read("front", setting.front);
        reader.read("rear", setting.rear);
        reader.read("price", setting.price);
        // Camber is checked against -15 to 15 and suspension against 0.05 to 0.4, so a suspension
        // of 0.2 in front and 0.5 at the rear is left out.
        if (!inRange(setting.front, low, high) || !inRange(setting.rear, low, high) ||
            setting.price < 0) {
            logProblem(std::string(field) + "[" + std::to_string(i) +
                       "] needs front and rear within range and a price of 0 or more; left out.");
            continue;
        }
        // Each setting carries its own name and price, so the rest stay correct when one is
        // dropped, but positions close up: without entry 1, the asset's entry 2 ends up at index
        // 1.
        settings.push_back(setting);
    }
    if (settings.empty()) {
        logProblem(std::string(field) + " has no usable setting; using the built-in settings.");
        return fallback;
    }
    return settings;
}

ModShopPrices::Upgrades readUpgrades(const nlohmann::json& json) {
    ModShopPrices::Upgrades upgrades;
    const auto found = json.find("upgrades");
    if (found == json.end() || !found->is_object()) {
        logProblem("upgrades is not an object; using the built-in upgrade prices.");
        return upgrades;
    }
    const racing::AssetReader reader(std::string(kAsset) + " upgrades", *found);
    // An untouched copy that supplies the fallbacks, as `upgrades` is overwritten field by field.
    const ModShopPrices::Upgrades builtIn;
    // Each row pairs a JSON field with a pointer to the member it fills and that member's built-in
    // price. A new upgrade needs a row here, or the asset cannot change its price.
    for (auto [field, price, fallback] :
         {std::tuple{"speed", &upgrades.speed, builtIn.speed},
          std::tuple{"handling", &upgrades.handling, builtIn.handling},
          std::tuple{"brake", &upgrades.brake, builtIn.brake},
          std::tuple{"siren", &upgrades.siren, builtIn.siren},
          std::tuple{"nos", &upgrades.nos, builtIn.nos},
          std::tuple{"turbo", &upgrades.turbo, builtIn.turbo}}) {
        reader.read(field, *price);
        // A siren price of -5 goes back to 2000 and the other five prices stand.
        if (*price < 0) {
            reader.complain(field, "is negative", std::to_string(fallback));
            *price = fallback;
        }
    }
    return upgrades;
}

}  // namespace

const ModShopPrices& ModShopPrices::Instance() {
    auto& instance = cache();
    if (!instance) {
        instance = load();
    }
    return *instance;
}

void ModShopPrices::reloadForTests() {
    // Assigning to a filled optional replaces the table in place, which keeps references from
    // `Instance` valid. References to single `camber` or `suspension` entries may not survive,
    // since the vectors get new contents.
    cache() = load();
}

// A race pays a few hundred coins: the first paint, caliper and sticker cost about one race, the
// loudest ones a handful; upgrading a car fully takes dozens of races.
ModShopPrices ModShopPrices::defaults() {
    ModShopPrices prices;
    // Each list must fill its array: a shorter one still compiles, and the missing prices at its
    // end silently become 0.
    prices.paint = {0, 400, 400, 500, 500, 500, 700, 500, 600, 700, 800};
    prices.calipers = {0, 400, 600, 800, 1000, 1200};
    prices.stickers = {0, 300, 400, 500, 600, 750, 900, 1100, 1300, 1500};
    // The order is name, front, rear, price: "MILD" leans the front wheels 2 degrees and the rear
    // 1 for 400 coins. These values skip the checks in `readSettings`, so keep them within the
    // limits by hand.
    prices.camber = {{"STOCK", 0.0f, 0.0f, 0},       {"MILD", -2.0f, -1.0f, 400},
                     {"SPORT", -4.0f, -2.0f, 700},   {"TRACK", -6.0f, -4.0f, 1000},
                     {"STANCE", -9.0f, -6.0f, 1400}, {"EXTREME", -12.0f, -9.0f, 1800}};
    prices.suspension = {{"STREET", 0.2f, 0.2f, 0},    {"LOW", 0.15f, 0.15f, 500},
                         {"SLAMMED", 0.1f, 0.1f, 900}, {"RAKE", 0.12f, 0.18f, 700},
                         {"HIGH", 0.25f, 0.25f, 500},  {"OFFROAD", 0.3f, 0.3f, 900}};
    return prices;
}

ModShopPrices ModShopPrices::fromJson(const nlohmann::json& json) {
    // Starting from the full built-in table lets each reader below simply leave its part alone, or
    // return it, on failure.
    ModShopPrices prices = defaults();
    if (!json.is_object()) {
        logProblem("the asset is not a JSON object; using the built-in prices.");
        return prices;
    }
    readPriceList(json, "paint", prices.paint);
    readPriceList(json, "calipers", prices.calipers);
    readPriceList(json, "stickers", prices.stickers);
    // The built-in settings go in by value as the fallback, so the result can safely be assigned
    // back to the same member.
    prices.camber = readSettings(json, "camber", -kCamberLimit, kCamberLimit, prices.camber);
    prices.suspension =
        readSettings(json, "suspension", kMinSuspension, kMaxSuspension, prices.suspension);
    prices.upgrades = readUpgrades(json);
    return prices;
}

ModShopPrices ModShopPrices::load() {
    const auto json = engine::Resources::loadJson(kResource);
    // With no JSON to read, the built-in table is used, and nothing is logged at this point.
    return json ? fromJson(*json) : defaults();
}

}  // namespace game
