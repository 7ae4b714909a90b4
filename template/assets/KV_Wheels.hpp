#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace racing {

/// The wheel catalogue: the position of a wheel in `wheels` is the wheel index stored per car.
/// Loaded once from "KV_Assets/KV_Wheels"; a bad asset falls back to the built-in catalogue.
struct KV_Wheels {
    /// One catalogue entry.
    struct Wheel {
        /// The wheel model's prefab name.
        std::string wheel;
        /// Owned from the start.
        bool unlocked = false;
        /// Coins; never negative.
        int price = 0;

        friend bool operator==(const Wheel&, const Wheel&) = default;
    };

    std::vector<Wheel> wheels;

    friend bool operator==(const KV_Wheels&, const KV_Wheels&) = default;

    static constexpr std::string_view kResource = "KV_Assets/KV_Wheels";

    /// The catalogue, loaded and validated on first use and kept for the run.
    [[nodiscard]] static const KV_Wheels& Instance();
    /// Loads the asset again from the resources; references from `Instance` stay valid.
    static void reloadForTests();

    /// The entry at `index`, or nullptr when the index is outside the catalogue (a stored index
    /// from another catalogue).
    [[nodiscard]] const Wheel* wheelAt(int index) const;

    /// The built-in catalogue, equal to the shipped asset.
    [[nodiscard]] static KV_Wheels defaults();
    /// Reads and validates a catalogue; every bad part logs a line and takes its built-in value.
    [[nodiscard]] static KV_Wheels fromJson(const nlohmann::json& json);
    /// Reads the asset from the resources, or the built-in catalogue when it cannot be read.
    [[nodiscard]] static KV_Wheels load();
};

}  // namespace racing
