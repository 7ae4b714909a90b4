#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.hpp"

namespace racing {

/// The racing template's game properties: scoring thresholds, money multipliers, graphics and
/// camera defaults, effect models and sound names. Loaded once from
/// "KV_Assets/KV_VantorroProperties"; a bad asset or field falls back to the built-in values,
/// which are the initialisers below and equal the shipped asset.
struct KV_VantorroProperties {
    /// km/h; driving score and near misses need this speed.
    int _minimumSpeedForGainScore = 60;
    /// km/h; time at or above it counts as high-speed time.
    int _minimumSpeedForHighSpeed = 120;
    /// m/s of impact speed that ends the run.
    int _minimumCollisionForGameOver = 10;
    /// The paint of a car with no stored colour.
    engine::Color _defaultBodyColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool _defaultBloom = true;
    bool _defaultHQLights = true;
    bool _defaultFlares = true;
    bool _shakeCamera = true;
    bool _tiltCamera = true;
    /// Coins per kilometre driven.
    int _totalDistanceMoneyMP = 40;
    /// Coins per near miss.
    int _totalNearMissMoneyMP = 10;
    /// Coins per second at or above the high-speed threshold.
    int _totalOverspeedMoneyMP = 3;
    /// Coins per second on the oncoming half of a two-way road.
    int _totalOppositeDirectionMP = 5;
    /// Test switch: the menu sets the coin balance to 1000000 when it starts.
    bool _1MMoneyForTesting = false;
    /// Car model prefab names; kept for the asset's shape, not read by the game.
    std::vector<std::string> selectablePlayerCars{
        "0-VW-Golf",  "1-Audi-A3",  "2-BMW-1.18",    "3-MiniChooper", "4-Nissan",
        "5-Mustang",  "6-Camarro",  "7-Audi-Q7",     "8-BMW-X5",      "9-Porsche",
        "10-Audi-R8", "11-Mcleren", "12-Lamborghini"};
    /// Wheel model prefab names; kept for the asset's shape, not read by the game.
    std::vector<std::string> upgradableWheels{"Wheel-0", "Wheel-1", "Wheel-2", "Wheel-3",
                                              "Wheel-4", "Wheel-5", "Wheel-6", "Wheel-7",
                                              "Wheel-8", "Wheel-9", "Wheel-10"};
    /// Prefab of the siren lights fitted to a car.
    std::string attachableSiren = "Siren-Lights";
    /// Prefab created when the escape is lost.
    std::string explosionEffect = "Explosion";
    /// Prefab of the exhaust effect.
    std::string exhaustGas = "Exhaust-Gas";
    /// Audio clip names of the menu music.
    std::vector<std::string> mainMenuClips{"menu-music-1"};
    /// Audio clip names of the race music.
    std::vector<std::string> gameplayClips{"race-music-1", "race-music-2"};
    std::string buttonClickAudioClip = "button-click";
    std::string nearMissAudioClip = "near-miss";
    std::string labelSlideAudioClip = "label-slide";
    std::string countingPointsAudioClip = "counting-points";
    std::string bombTimerAudioClip = "bomb-timer";
    std::string sirenAudioClip = "siren";
    /// The layer mask of traffic cars; names exactly one layer, since a crash compares a body's
    /// single layer bit with it.
    int trafficCarsLayer = 1 << 8;

    friend bool operator==(const KV_VantorroProperties&, const KV_VantorroProperties&) = default;

    static constexpr std::string_view kResource = "KV_Assets/KV_VantorroProperties";

    /// The properties, loaded and validated on first use and kept for the run.
    [[nodiscard]] static const KV_VantorroProperties& Instance();
    /// Loads the asset again from the resources; references from `Instance` stay valid.
    static void reloadForTests();

    /// Reads and validates the properties; every bad field logs a line and takes its built-in
    /// value, negative thresholds and multipliers become 0.
    [[nodiscard]] static KV_VantorroProperties fromJson(const nlohmann::json& json);
    /// Reads the asset from the resources, or the built-in properties when it cannot be read.
    [[nodiscard]] static KV_VantorroProperties load();
};

}  // namespace racing
