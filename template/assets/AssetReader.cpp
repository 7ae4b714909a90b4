/*
 * Converts fields of a JSON object into C++ values. Each read overload looks its field up through
 * find, directly or by way of array, checks its kind and, for numbers, its range, and assigns only
 * once the whole value has passed, so the caller's variable doubles as the fallback. A failed
 * lookup has already logged its line, so the overloads return silently on nullptr and log only
 * what they refuse themselves.
 */
#include "template/assets/AssetReader.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/Log.hpp"

namespace racing {
namespace {

// The JSON library parses non-negative integers as unsigned, so those are compared as unsigned
// 64-bit values first: 18446744073709551615 taken as signed would turn into -1 and pass. A number
// written 2.0 counts as floating point and is refused.
std::optional<int> asInt(const nlohmann::json& value) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Whole numbers are accepted too. The range is tested as a double because casting a value outside
// float's range is undefined: 1e39 exceeds the limit of about 3.4e38 and is refused.
std::optional<float> asFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

}  // namespace

// Only a reference to the object is kept, so the JSON must outlive the reader.
AssetReader::AssetReader(std::string where, const nlohmann::json& object)
    : where_(std::move(where)), object_(object) {}

void AssetReader::read(std::string_view field, int& value) const {
    const auto* json = find(field);
    if (!json) {
        return;
    }
    if (const auto number = asInt(*json)) {
        value = *number;
        return;
    }
    complain(field, "is not a whole number in range");
}

void AssetReader::read(std::string_view field, float& value) const {
    const auto* json = find(field);
    if (!json) {
        return;
    }
    if (const auto number = asFloat(*json)) {
        value = *number;
        return;
    }
    complain(field, "is not a finite number");
}

void AssetReader::read(std::string_view field, bool& value) const {
    const auto* json = find(field);
    if (!json) {
        return;
    }
    if (json->is_boolean()) {
        value = json->get<bool>();
        return;
    }
    complain(field, "is not true or false");
}

void AssetReader::read(std::string_view field, std::string& value) const {
    const auto* json = find(field);
    if (!json) {
        return;
    }
    if (json->is_string()) {
        value = json->get<std::string>();
        return;
    }
    complain(field, "is not a text");
}

void AssetReader::read(std::string_view field, std::vector<std::string>& value) const {
    const auto* json = array(field);
    if (!json) {
        return;
    }
    // Gathered aside so that one bad entry leaves the caller's list whole. An empty array is valid
    // and empties the list.
    std::vector<std::string> texts;
    for (const auto& item : *json) {
        if (!item.is_string()) {
            complain(field, "holds an entry that is not a text");
            return;
        }
        texts.push_back(item.get<std::string>());
    }
    value = std::move(texts);
}

void AssetReader::read(std::string_view field, engine::Color& value) const {
    const auto* json = find(field);
    if (!json) {
        return;
    }
    if (!json->is_object()) {
        complain(field, "is not a colour object {r, g, b, a}");
        return;
    }
    // Filled aside, since a colour with a bad third channel must not leave the first two changed.
    // All four channels are required, and their values are not limited to 0 to 1.
    engine::Color color;
    const std::pair<const char*, float*> channels[] = {
        {"r", &color.r}, {"g", &color.g}, {"b", &color.b}, {"a", &color.a}};
    for (const auto& [name, channel] : channels) {
        const auto it = json->find(name);
        const auto number = it == json->end() ? std::nullopt : asFloat(*it);
        if (!number) {
            complain(field, "is not a colour object {r, g, b, a}");
            return;
        }
        *channel = *number;
    }
    value = color;
}

const nlohmann::json* AssetReader::array(std::string_view field) const {
    const auto* json = find(field);
    if (json && !json->is_array()) {
        complain(field, "is not a list");
        return nullptr;
    }
    return json;
}

void AssetReader::complain(std::string_view field, std::string_view problem,
                           std::string_view fallback) const {
    // A negative price in the third wheel gives: KV_Wheels wheels[2]: "price" is negative; using
    // 0.
    engine::Log::warning(where_ + ": \"" + std::string(field) + "\" " + std::string(problem) +
                         "; using " + std::string(fallback) + ".");
}

const nlohmann::json* AssetReader::find(std::string_view field) const {
    const auto it = object_.find(field);
    // A field present with the value null is found, so it fails the caller's kind check instead of
    // being reported as missing.
    if (it == object_.end()) {
        complain(field, "is missing");
        return nullptr;
    }
    return &*it;
}

}  // namespace racing
