#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

/// A stored setting's value: exactly one of a 32-bit integer, a 32-bit float or a string.
using StoreValue = std::variant<std::int32_t, float, std::string>;

/// One key of a namespace with its typed value, as listed for dumps.
struct StoreEntry {
    std::string key;
    StoreValue value;

    friend bool operator==(const StoreEntry&, const StoreEntry&) = default;
};

}  // namespace engine
