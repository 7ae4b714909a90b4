#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// What the mod shop sells and for how many coins, loaded once from "KV_Assets/ModShopPrices"; a
/// bad part of the asset logs a line and takes its built-in value. Rim prices live in the wheel
/// catalogue.
struct ModShopPrices {
    /// A camber or suspension setting: front and rear values, its price and its name on the button.
    struct Setting {
        std::string name;
        float front = 0.0f;
        float rear = 0.0f;
        int price = 0;

        friend bool operator==(const Setting&, const Setting&) = default;
    };

    /// Per upgrade level (speed, handling, brake) or once (siren, nitrous, turbo).
    struct Upgrades {
        int speed = 1500;
        int handling = 1200;
        int brake = 1000;
        int siren = 2000;
        int nos = 2500;
        int turbo = 3500;

        friend bool operator==(const Upgrades&, const Upgrades&) = default;
    };

    /// By paint palette index.
    std::array<int, 11> paint{};
    /// By caliper style.
    std::array<int, 6> calipers{};
    /// By sticker number; 0 is no sticker.
    std::array<int, 10> stickers{};
    /// Camber in degrees (negative leans the wheel tops inwards), at most 15 either way.
    std::vector<Setting> camber;
    /// Suspension travel in metres, 0.05 to 0.4.
    std::vector<Setting> suspension;
    Upgrades upgrades;

    friend bool operator==(const ModShopPrices&, const ModShopPrices&) = default;

    static constexpr std::string_view kResource = "KV_Assets/ModShopPrices";
    static constexpr float kCamberLimit = 15.0f;
    static constexpr float kMinSuspension = 0.05f;
    static constexpr float kMaxSuspension = 0.4f;

    /// The prices, loaded on first use and kept for the run.
    [[nodiscard]] static const ModShopPrices& Instance();
    /// Loads the asset again; references from `Instance` stay valid.
    static void reloadForTests();

    /// The built-in prices, equal to the shipped asset.
    [[nodiscard]] static ModShopPrices defaults();
    /// Reads and validates the prices; every bad part logs a line and keeps its built-in value.
    [[nodiscard]] static ModShopPrices fromJson(const nlohmann::json& json);
    /// Reads the asset, or the built-in prices when it cannot be read.
    [[nodiscard]] static ModShopPrices load();
};

}  // namespace game
