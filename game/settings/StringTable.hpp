#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

/// One language's texts, read from a gettext PO file: the English text is the message id, the
/// message string its translation. Comments, contexts and plural forms are read past; the
/// header entry (the empty id) is left out. An entry with an empty translation counts as absent.
class StringTable {
public:
    /// Files larger than this are refused, so a broken file cannot take the memory.
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    /// Parses PO text; nullopt with the line and the reason in `error` when it is malformed.
    [[nodiscard]] static std::optional<StringTable> parse(std::string_view text,
                                                          std::string& error);
    /// Reads and parses a PO file; nullopt with the reason in `error`.
    [[nodiscard]] static std::optional<StringTable> load(const std::filesystem::path& file,
                                                         std::string& error);

    /// The translation of `id`, or nullptr.
    [[nodiscard]] const std::string* find(const std::string& id) const;
    [[nodiscard]] const std::unordered_map<std::string, std::string>& entries() const {
        return entries_;
    }

private:
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace game
