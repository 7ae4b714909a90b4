#pragma once

#include <string>

namespace engine {

class Store;

/// Every game key of the store as one JSON object (key -> integer, float or string).
[[nodiscard]] std::string dumpPrefs(const Store& store);

}  // namespace engine
