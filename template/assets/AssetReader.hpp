#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.hpp"

namespace racing {

/// Reads the fields of one JSON object of a data asset into a settings struct. A field that is
/// missing or of the wrong kind logs one line naming the asset and the field, and the struct keeps
/// the value it had, which is its built-in default.
class AssetReader {
public:
    /// `where` names the object in log lines, e.g. "KV_PlayerCars cars[3]".
    AssetReader(std::string where, const nlohmann::json& object);

    void read(std::string_view field, int& value) const;
    void read(std::string_view field, float& value) const;
    void read(std::string_view field, bool& value) const;
    void read(std::string_view field, std::string& value) const;
    void read(std::string_view field, std::vector<std::string>& value) const;
    /// A colour is an object {"r", "g", "b", "a"} of numbers.
    void read(std::string_view field, engine::Color& value) const;

    /// The field as an array, or nullptr with a log line when it is missing or not an array.
    [[nodiscard]] const nlohmann::json* array(std::string_view field) const;

    /// Logs one line: what is wrong with `field` of this object and what is used instead.
    void complain(std::string_view field, std::string_view problem,
                  std::string_view fallback = "the built-in value") const;

private:
    [[nodiscard]] const nlohmann::json* find(std::string_view field) const;

    std::string where_;
    const nlohmann::json& object_;
};

}  // namespace racing
