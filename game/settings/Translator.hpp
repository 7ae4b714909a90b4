#pragma once

#include <string>
#include <unordered_map>

#include "game/settings/StringTable.hpp"

namespace game {

/// Shows the game's English texts in the player's language. A text is looked up whole; one of
/// several lines, line by line; one with figures in it ("SPEED 120 KM/H"), with each run of
/// digits as "%s" ("SPEED %s KM/H"), the figures put back into the translation in order. A text
/// the table does not hold is shown as it is, so names and figures pass through unchanged.
class Translator {
public:
    Translator() = default;
    explicit Translator(StringTable table) : table_(std::move(table)) {}

    [[nodiscard]] std::string translate(const std::string& text) const;

    /// The message id that `text` is looked up by when it is not in the table whole: itself,
    /// or its figures as "%s". Lines are looked up one by one.
    [[nodiscard]] static std::string templateOf(const std::string& text);

private:
    [[nodiscard]] std::string translateLine(const std::string& line) const;

    StringTable table_;
    // Shown texts change with the figures in them every frame; the cache is bounded.
    static constexpr std::size_t kCacheLimit = 4096;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace game
