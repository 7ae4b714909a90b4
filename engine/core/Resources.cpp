/*
 * Finds one assets folder and loads JSON data files from it. loadJson goes through jsonFile, which
 * vets the resource path and asks root for the folder, then reads the file under a size limit and
 * parses it; a failed check on the way logs and yields nullopt. The folder and whether it was
 * searched for sit in one process-wide state without a lock, which setRoot and resetRoot
 * overwrite.
 */
#include "engine/core/Resources.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

constexpr const char* kAssetsVariable = "RUSHLINE_ASSETS";
/// Where an installed game keeps its data, relative to the folder of its executable.
constexpr const char* kInstalledAssets = RUSHLINE_INSTALLED_ASSETS;

struct RootState {
    bool searched = false;
    std::optional<std::filesystem::path> folder;
};

RootState& rootState() {
    static RootState state;
    return state;
}

bool isFolder(const std::filesystem::path& path) {
    // The error_code overload makes a path that cannot be examined count as no folder instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::optional<std::filesystem::path> executableFolder() {
    std::error_code error;
    // Linux provides this link; where it cannot be read, the search goes without an executable
    // folder.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return executable.parent_path();
}

std::optional<std::filesystem::path> folderFromVariable() {
    const char* value = std::getenv(kAssetsVariable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    if (!isFolder(value)) {
        Log::warning(std::string(kAssetsVariable) + " names no folder: \"" + value +
                     "\"; looking beside the executable instead.");
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> discoverRoot() {
    if (auto fromVariable = folderFromVariable()) {
        return fromVariable;
    }
    if (const auto folder = executableFolder()) {
        return Resources::findAssetsFolder(*folder);
    }
    return std::nullopt;
}

/// True when `path` lies inside `folder` or is `folder`; both are normalised absolute paths.
bool liesIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path parts, so /a/assets2/bin does not lie in /a/assets, though the text
    // starts the same.
    auto inside = path.begin();
    for (const auto& part : folder) {
        if (inside == path.end() || *inside != part) {
            return false;
        }
        ++inside;
    }
    return true;
}

bool climbsOut(const std::filesystem::path& path) {
    for (const auto& part : path) {
        // One ".." part refuses the path, even in a/../b, which would end up inside; a name such
        // as a..b passes.
        if (part == "..") {
            return true;
        }
    }
    return false;
}

std::string quoted(std::string_view resource) {
    return "Resource \"" + std::string(resource) + "\"";
}

std::optional<std::string> readSmallFile(std::string_view resource,
                                         const std::filesystem::path& file) {
    std::error_code error;
    // The size is checked before reading, so an oversized file is not pulled into memory; exactly
    // 16 MiB still passes.
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        Log::warning(quoted(resource) + ": no file at " + file.string() + "; using defaults.");
        return std::nullopt;
    }
    if (size > Resources::kMaxJsonBytes) {
        Log::warning(quoted(resource) + ": " + file.string() + " is " + std::to_string(size) +
                     " bytes, more than a data file may be; using defaults.");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An empty file passes this check with empty text and is then turned down by the JSON parser.
    if (!in.is_open() || in.bad()) {
        Log::warning(quoted(resource) + ": cannot read " + file.string() + "; using defaults.");
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<std::filesystem::path> Resources::root() {
    auto& state = rootState();
    if (!state.searched) {
        state.folder = discoverRoot();
        // Set even when nothing was found, so a failed search is not repeated on each call.
        state.searched = true;
    }
    return state.folder;
}

void Resources::setRoot(std::filesystem::path folder) {
    auto& state = rootState();
    state.folder = std::move(folder);
    // Counts as searched, so root returns this folder as given, without looking at the environment
    // or the disk.
    state.searched = true;
}

void Resources::resetRoot() {
    rootState() = RootState{};
}

std::optional<std::filesystem::path> Resources::findAssetsFolder(
    const std::filesystem::path& executableFolder) {
    const auto start = executableFolder.lexically_normal();
    if (const auto installed = (start / kInstalledAssets).lexically_normal(); isFolder(installed)) {
        return installed;
    }
    for (auto dir = start;; dir = dir.parent_path()) {
        const auto candidate = dir / "assets";
        // For an executable in /b/tests/assets/bin, the candidate /b/tests/assets holds it and is
        // skipped, and the walk goes on to /b/assets.
        if (!liesIn(start, candidate) && isFolder(candidate)) {
            return candidate;
        }
        // The filesystem root is its own parent and a relative path shrinks to empty; either one
        // ends the walk, after its own candidate was tried.
        if (dir == dir.parent_path() || dir.empty()) {
            return std::nullopt;
        }
    }
}

std::optional<std::filesystem::path> Resources::jsonFile(std::string_view resource) {
    const std::filesystem::path relative(resource);
    if (relative.empty() || relative.has_root_path() || climbsOut(relative)) {
        Log::error(quoted(resource) + " is refused: resource paths stay inside the assets folder.");
        return std::nullopt;
    }
    const auto folder = root();
    if (!folder) {
        Log::warning(quoted(resource) + ": no assets folder beside the executable and no " +
                     kAssetsVariable + "; using defaults.");
        return std::nullopt;
    }
    auto file = *folder / relative;
    // Appends text instead of replacing an extension, so a resource "cars.v2" becomes cars.v2.json
    // and not cars.json.
    file += ".json";
    return file;
}

std::optional<nlohmann::json> Resources::loadJson(std::string_view resource) {
    const auto file = jsonFile(resource);
    if (!file) {
        return std::nullopt;
    }
    const auto text = readSmallFile(resource, *file);
    if (!text) {
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& error) {
        Log::warning(quoted(resource) + ": " + file->string() + " is not valid JSON (" +
                     error.what() + "); using defaults.");
        return std::nullopt;
    }
}

}  // namespace engine
