/*
 * Formats the system clock as UTC text to the second, so two calls within one second return equal
 * stamps.
 */
#include "engine/core/UtcStamp.hpp"

#include <chrono>
#include <ctime>

namespace engine {

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
    return text;
}

}  // namespace engine
