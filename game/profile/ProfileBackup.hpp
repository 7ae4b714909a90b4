#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store/Store.hpp"

namespace game {

/// What an import did, in words for the player.
struct ProfileImportResult {
    bool imported = false;
    std::string message;
    /// Where the profile from before the import is kept; empty when nothing was imported.
    std::filesystem::path backup;
};

/// The player's whole profile as one JSON file, to keep it safe or move it to another machine:
/// every key of every namespace with its kind. A file is checked whole before anything of it is
/// used, so an import either replaces the whole profile or changes nothing.
class ProfileBackup {
public:
    /// The contents of a checked file, or why it is refused.
    using Reading = std::variant<engine::Store::Contents, std::string>;

    /// Larger files are not profiles; they are refused before they are read.
    static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;
    /// The `format` a backup names; a file naming another is someone else's.
    static constexpr std::string_view kFormat = "rushline-profile";
    static constexpr int kVersion = 1;

    /// The backup text of everything `store` holds.
    [[nodiscard]] static std::string toJson(const engine::Store& store);
    /// Checks a backup's text whole: its shape, every kind and value, and the kinds of the keys
    /// the game's key table names.
    [[nodiscard]] static Reading fromJson(std::string_view text);
    /// Reads and checks the backup file at `file`, refusing one over `kMaxFileBytes` unread.
    [[nodiscard]] static Reading readFile(const std::filesystem::path& file);

    /// Writes the backup of `store` to `file`, replacing it whole; the reason when it cannot.
    [[nodiscard]] static std::optional<std::string> exportTo(const engine::Store& store,
                                                             const std::filesystem::path& file);
    /// Checks `file`, keeps a copy of the current profile beside the store's file, then replaces
    /// the profile with the file's in one transaction. Refused whole, with the profile unchanged,
    /// when the file or the copy fails.
    [[nodiscard]] static ProfileImportResult importFrom(engine::Store& store,
                                                        const std::filesystem::path& file);
    /// Replaces the profile with checked contents, keeping a copy of the current one as
    /// `importFrom` does; `source` names where they came from in the messages.
    [[nodiscard]] static ProfileImportResult replaceWith(engine::Store& store,
                                                         const engine::Store::Contents& contents,
                                                         const std::filesystem::path& source);
};

}  // namespace game
