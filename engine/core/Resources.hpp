#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// The game's data files under one assets folder. A resource path such as
/// "KV_Assets/KV_PlayerCars" names `<assets>/KV_Assets/KV_PlayerCars.json`. The folder comes from
/// `RUSHLINE_ASSETS`, else from the installed data folder (`../share/rushline` beside `bin`), else
/// from the nearest `assets` folder above the executable (a build tree); tests set it.
class Resources {
public:
    /// The assets folder in use, found on first use and kept; nullopt when there is none.
    [[nodiscard]] static std::optional<std::filesystem::path> root();
    /// Uses `folder` as the assets folder from now on (tests, or a command-line choice).
    static void setRoot(std::filesystem::path folder);
    /// Forgets the folder in use, so the next use looks for it again.
    static void resetRoot();

    /// The installed data folder of an executable in `executableFolder` when it exists, else the
    /// nearest `<dir>/assets` folder for `dir` = `executableFolder` and each folder above it.
    /// A candidate that holds the executable is a build folder that happens to be named "assets"
    /// (build/tests/template/assets), not the game's data, so it is passed over.
    [[nodiscard]] static std::optional<std::filesystem::path> findAssetsFolder(
        const std::filesystem::path& executableFolder);

    /// The file of a JSON resource; nullopt with a log line when the path is empty, absolute or
    /// climbs out with "..", or when there is no assets folder.
    [[nodiscard]] static std::optional<std::filesystem::path> jsonFile(std::string_view resource);

    /// The parsed JSON resource; nullopt with one log line when the file is missing, unreadable,
    /// too large or malformed. Callers then fall back to their built-in values.
    [[nodiscard]] static std::optional<nlohmann::json> loadJson(std::string_view resource);

    /// Data files are small; anything larger is a wrong file, not data to parse.
    static constexpr std::uintmax_t kMaxJsonBytes = 16u * 1024u * 1024u;
};

}  // namespace engine
