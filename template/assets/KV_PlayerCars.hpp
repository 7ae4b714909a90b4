#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace racing {

/// The car catalogue: the position of a car in `cars` is the car index the whole game uses.
/// Loaded once from "KV_Assets/KV_PlayerCars"; a bad asset falls back to the built-in catalogue.
struct KV_PlayerCars {
    /// One catalogue entry.
    struct Car {
        /// The car model's prefab name, which is also its catalogue model name.
        std::string playerCar;
        float maxSpeed = 200.0f;
        float maxHandling = 4.0f;
        float maxBraking = 4.0f;
        /// Owned from the start.
        bool unlocked = false;
        /// Coins; never negative.
        int price = 25000;
        /// The experience level needed to buy the car; never negative.
        int exp = 0;

        friend bool operator==(const Car&, const Car&) = default;
    };

    std::vector<Car> cars;
    /// A car model prefab name; kept for the asset's shape, not read by the game.
    std::string bombedVehicleForBombMode;

    friend bool operator==(const KV_PlayerCars&, const KV_PlayerCars&) = default;

    static constexpr std::string_view kResource = "KV_Assets/KV_PlayerCars";

    /// The catalogue, loaded and validated on first use and kept for the run.
    [[nodiscard]] static const KV_PlayerCars& Instance();
    /// Loads the asset again from the resources; references from `Instance` stay valid.
    static void reloadForTests();

    /// The entry at `index`, or nullptr when the index is outside the catalogue (a stored index
    /// from another catalogue).
    [[nodiscard]] const Car* carAt(int index) const;

    /// The built-in catalogue, equal to the shipped asset.
    [[nodiscard]] static KV_PlayerCars defaults();
    /// Reads and validates a catalogue; every bad part logs a line and takes its built-in value.
    [[nodiscard]] static KV_PlayerCars fromJson(const nlohmann::json& json);
    /// Reads the asset from the resources, or the built-in catalogue when it cannot be read.
    [[nodiscard]] static KV_PlayerCars load();
};

}  // namespace racing
