#pragma once

#include <string>
#include <vector>

namespace platform::gameservices {

/// The local account backend's configuration: the achievements the game's account defines, and
/// a switch that makes every report fail so callers' failure paths can be exercised.
struct GameServicesSettings {
    /// Identifiers of the account's achievements; a report for any other identifier fails.
    std::vector<std::string> achievements;
    bool failReports = false;
};

}  // namespace platform::gameservices
