#pragma once

#include <string>

namespace engine {

/// The current UTC time as "YYYYMMDDTHHMMSS", for the names of files set aside beside a store.
[[nodiscard]] std::string utcStamp();

}  // namespace engine
