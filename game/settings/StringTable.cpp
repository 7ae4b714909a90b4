/*
 * Reads translations from PO text into a lookup from source string to translated string. load
 * checks the file's size, reads it whole and passes it to parse, which walks it line by line,
 * decodes each quoted string through unquote and collects one entry at a time. The first malformed
 * line gives up the whole table, with the reason left in error; find serves lookups on a finished
 * table.
 */
#include "game/settings/StringTable.hpp"

#include <fstream>
#include <sstream>
#include <vector>

namespace game {
namespace {

/// The text of a quoted PO string ("...") with its escapes undone; nullopt when malformed.
std::optional<std::string> unquote(std::string_view quoted) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') {
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the last character would use up the closing quote: in "a\" the
        // string never ends.
        if (i + 2 >= quoted.size()) {
            return std::nullopt;
        }
        switch (quoted[++i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    // getline leaves the carriage return in place when a file has Windows line ends.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::optional<StringTable> StringTable::parse(std::string_view text, std::string& error) {
    StringTable table;
    enum class Field { None, Context, Id, Plural, String, Skipped };
    Field field = Field::None;
    std::string id;
    std::string translation;
    bool haveEntry = false;
    auto finish = [&] {
        // The header entry, whose id is empty, and untranslated entries are left out, so find
        // returns nullptr for them. A repeated id keeps the last translation.
        if (haveEntry && !id.empty() && !translation.empty()) {
            table.entries_[id] = translation;
        }
        id.clear();
        translation.clear();
        haveEntry = false;
    };
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        std::string_view rest = line;
        if (line.front() != '"') {
            const std::size_t space = line.find(' ');
            if (space == std::string_view::npos) {
                return fail("a keyword without a string");
            }
            const std::string_view keyword = line.substr(0, space);
            rest = trimmed(line.substr(space));
            if (keyword == "msgctxt" || keyword == "msgid") {
                // A msgid after msgctxt continues the same entry; otherwise it starts a new one
                // and the previous entry is stored. The context is not kept, so one id under two
                // contexts ends as one entry.
                if (keyword == "msgid" && field == Field::Context) {
                    field = Field::Id;
                } else {
                    finish();
                    field = keyword == "msgid" ? Field::Id : Field::Context;
                }
                haveEntry = true;
            } else if (keyword == "msgid_plural") {
                field = Field::Plural;
            } else if (keyword == "msgstr") {
                field = Field::String;
            } else if (keyword.starts_with("msgstr[")) {
                // Plural forms are not used by the game's texts; the first one stands in.
                field = keyword == "msgstr[0]" ? Field::String : Field::Skipped;
            } else {
                return fail("unknown keyword " + std::string(keyword));
            }
        } else if (field == Field::None) {
            return fail("a string outside an entry");
        }
        const auto value = unquote(rest);
        if (!value) {
            return fail("a malformed string");
        }
        // A line that is only a string leaves field as it was, so "Start " followed by "race"
        // joins to "Start race". Contexts, plural ids and further plural forms are still checked
        // by unquote, then dropped.
        if (field == Field::Id) {
            id += *value;
        } else if (field == Field::String) {
            translation += *value;
        }
    }
    // No keyword follows the last entry, so it must be stored here.
    finish();
    return table;
}

std::optional<StringTable> StringTable::load(const std::filesystem::path& file,
                                             std::string& error) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(file, failure);
    if (failure) {
        error = file.string() + " cannot be read: " + failure.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = file.string() + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows here too. An empty file passes and gives an empty table.
    if (!in) {
        error = file.string() + " cannot be read";
        return std::nullopt;
    }
    std::string why;
    auto table = parse(text.str(), why);
    if (!table) {
        error = file.string() + ", " + why;
    }
    return table;
}

// The pointer leads into the table itself, so it must not outlive it.
const std::string* StringTable::find(const std::string& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace game
