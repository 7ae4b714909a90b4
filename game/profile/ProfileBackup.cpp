/*
 * Turns a whole profile into readable JSON, writes it to a file, and brings such a file back in
 * place of the current profile. An import runs in strict stages: the file is measured and read,
 * its JSON is checked down to single values and collected in memory, the current profile is copied
 * aside, and only then is the store replaced. Each stage reports a problem as text that ends up in
 * the message for the player. The functions keep no state between calls; the result of one stage
 * is handed to the next.
 */
#include "game/profile/ProfileBackup.hpp"

#include <unistd.h>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <system_error>

#include "engine/core/UtcStamp.hpp"
#include "game/profile/Base64.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileKinds.hpp"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// JSON has no numbers for these three values, so floatJson writes them as text. readFloat compares
// with the same constants, so a changed spelling would make files already written unreadable.
constexpr std::string_view kNotANumber = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string fileInQuotes(const std::filesystem::path& file) {
    return inQuotes(std::string_view(file.native()));
}

/// The float as the double with the same shortest text, so 0.1f is written 0.1 and reads back
/// as the same float.
Json floatJson(float value) {
    if (std::isnan(value)) {
        return std::string(kNotANumber);
    }
    if (std::isinf(value)) {
        return std::string(value > 0 ? kInfinity : kMinusInfinity);
    }
    char text[32];
    // One byte is held back for the terminator that strtod needs. Converting 0.1f to double
    // directly would put 0.10000000149011612 in the file.
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

// The library checks the encoding only when it writes text out, so the text is dumped once for the
// exception alone and the output is dropped.
bool isUtf8(const std::string& text) {
    try {
        static_cast<void>(Json(text).dump());
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

/// One key as {"kind": ..., "value": ...}; text that is not UTF-8 cannot be a JSON string, so its
/// bytes go as Base64 under "base64" instead of "value".
Json entryJson(const engine::StoreValue& value) {
    Json entry = Json::object();
    // The ordered JSON type keeps members as they were inserted, so the kind comes before the
    // value in the file.
    entry["kind"] = std::string(kindName(kindOf(value)));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        entry["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        entry["value"] = floatJson(*f);
    } else if (const auto& text = std::get<std::string>(value); isUtf8(text)) {
        entry["value"] = text;
    } else {
        // A string holding the single byte 0xFF, for instance, is written as "base64": "/w==".
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        entry["base64"] = encodeBase64(std::span(bytes, text.size()));
    }
    return entry;
}

/// One namespace's keys, one key a line, so a backup reads and compares line by line.
std::string spaceText(const std::vector<engine::StoreEntry>& entries, std::string_view indent) {
    if (entries.empty()) {
        return "{}";
    }
    std::string text = "{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The comma goes before each entry but the first, since JSON allows none after the last.
        text += i == 0 ? "\n" : ",\n";
        // Dumping the key as JSON adds the quotes and escapes quotes, backslashes and control
        // characters inside it.
        text += std::string(indent) + "  " + Json(entries[i].key).dump() + ": " +
                entryJson(entries[i].value).dump();
    }
    return text + "\n" + std::string(indent) + "}";
}

/// Why a value cannot be read; empty when it can, with `value` set.
class EntryReader {
public:
    // `where` names the entry and opens each message, such as: key "a" has no value.
    explicit EntryReader(std::string where) : where_(std::move(where)) {}

    // Checks the shape first, then the member names, then the kind, and leaves the payload to the
    // reader for that kind. `value` is assigned only on success, so a caller must look at the
    // returned text before using it.
    std::string read(const Json& entry, engine::StoreValue& value) const {
        if (!entry.is_object()) {
            return where_ + " is not an object of a kind and a value";
        }
        // A misspelt member is reported by its own name here, not as a missing kind or value
        // further down.
        for (const auto& [member, ignored] : entry.items()) {
            if (member != "kind" && member != "value" && member != "base64") {
                return where_ + " has an unknown member " + inQuotes(member);
            }
        }
        const auto kind = entry.find("kind");
        if (kind == entry.end() || !kind->is_string()) {
            return where_ + " names no kind";
        }
        const auto named = kindNamed(kind->get<std::string>());
        if (!named) {
            return where_ + " has the unknown kind " + inQuotes(kind->get<std::string>());
        }
        // Tested before "value" is looked up, so an entry that has both members reaches readBytes
        // and is refused there.
        if (entry.contains("base64")) {
            return readBytes(entry, *named, value);
        }
        const auto found = entry.find("value");
        if (found == entry.end()) {
            return where_ + " has no value";
        }
        switch (*named) {
            case ValueKind::Integer:
                return readInteger(*found, value);
            case ValueKind::Float:
                return readFloat(*found, value);
            case ValueKind::String:
                // Leaves the switch for the return after it, so that the function ends in a return
                // whatever the kind.
                break;
        }
        return readString(*found, value);
    }

private:
    // Accepts whole numbers from -2147483648 to 2147483647. A number written as 1.0 is a
    // floating-point number to the library and is refused.
    std::string readInteger(const Json& json, engine::StoreValue& value) const {
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        // The parser keeps numbers without a minus sign as unsigned, so they are compared as
        // unsigned, before any narrowing.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() <= std::uint64_t{kMax}) {
            value = static_cast<std::int32_t>(json.get<std::uint64_t>());
            return {};
        }
        // is_number_integer is also true for unsigned numbers, so they are excluded here:
        // 18446744073709551615 read as a signed number would become -1 and pass the range test.
        if (json.is_number_integer() && !json.is_number_unsigned() &&
            json.get<std::int64_t>() >= kMin && json.get<std::int64_t>() <= kMax) {
            value = static_cast<std::int32_t>(json.get<std::int64_t>());
            return {};
        }
        return where_ + " is an integer whose value is not a 32-bit whole number";
    }

    std::string readFloat(const Json& json, engine::StoreValue& value) const {
        if (json.is_string()) {
            const auto text = json.get<std::string>();
            constexpr float kInf = std::numeric_limits<float>::infinity();
            // Any other text falls through to the message at the end, because a JSON string is not
            // a number either.
            if (text == kNotANumber || text == kInfinity || text == kMinusInfinity) {
                value = text == kNotANumber ? std::numeric_limits<float>::quiet_NaN()
                                            : (text == kInfinity ? kInf : -kInf);
                return {};
            }
        }
        if (json.is_number()) {
            const double number = json.get<double>();
            // The largest float's shortest text reads back a little above it as a double; every
            // double below the midpoint to 2^128 still rounds to a finite float.
            constexpr double kFloatRoundsFinite = 0x1.ffffffp127;
            // 1e39 is refused here instead of turning into infinity, while a number too small for
            // a float, such as 1e-60, is accepted and rounds to zero.
            if (std::fabs(number) < kFloatRoundsFinite) {
                value = static_cast<float>(number);
                return {};
            }
        }
        return where_ + " is a float whose value is not a 32-bit float";
    }

    std::string readString(const Json& json, engine::StoreValue& value) const {
        if (!json.is_string()) {
            return where_ + " is a string whose value is not text";
        }
        value = json.get<std::string>();
        return {};
    }

    std::string readBytes(const Json& entry, ValueKind kind, engine::StoreValue& value) const {
        const auto& encoded = entry["base64"];
        // Bytes are an alternative form for strings alone, and a "value" beside them would leave
        // open which of the two counts.
        if (kind != ValueKind::String || entry.contains("value") || !encoded.is_string()) {
            return where_ + " holds Base64 bytes other than as the only value of a string";
        }
        const auto bytes = decodeBase64(encoded.get<std::string>());
        if (!bytes) {
            return where_ + " holds Base64 bytes that do not decode";
        }
        // Built from the byte range, not from a C string, so zero bytes inside survive.
        value = std::string(bytes->begin(), bytes->end());
        return {};
    }

    std::string where_;
};

std::string aKind(ValueKind kind) {
    return (kind == ValueKind::Integer ? "an " : "a ") + std::string(kindName(kind));
}

/// Why a balance cannot be imported, empty when it can: coins, tokens and experience count up
/// from 0 and every purchase tests them, so a file below 0 is not one the game could have written.
std::string balanceProblem(const std::string& at, const std::string& key,
                           const engine::StoreValue& value) {
    const bool balance = key == keys::kCurrency || key == keys::kToken || key == keys::kExp;
    const auto* amount = std::get_if<std::int32_t>(&value);
    // An amount of exactly 0 passes, and a value that is not an integer is not judged here.
    if (!balance || !amount || *amount >= 0) {
        return {};
    }
    return at + " holds " + std::to_string(*amount) +
           ", but coins, tokens and experience are never below 0";
}

/// Reads one namespace's keys; for the game's own (`checkTable`), a key of the key table must
/// also hold the kind the game keeps it in.
std::string readSpace(const Json& json, const std::string& where, bool checkTable,
                      std::vector<engine::StoreEntry>& entries) {
    if (!json.is_object()) {
        return where + " is not an object of keys";
    }
    // Entries are appended in file order and the first problem ends the loop. The keys read before
    // it stay in `entries`, so a caller must discard them when a problem is returned.
    for (const auto& [key, entry] : json.items()) {
        // The game's own keys are named alone; a package's key also names its namespace, as in:
        // key "a" of package namespace "b".
        const std::string at = "key " + inQuotes(key) + (checkTable ? "" : " of " + where);
        engine::StoreValue value;
        if (auto problem = EntryReader(at).read(entry, value); !problem.empty()) {
            return problem;
        }
        // A key that the table does not list has no expected kind, so it is imported with whatever
        // kind the file gives it.
        const auto expected = checkTable ? tableKindOf(key) : std::nullopt;
        if (expected && *expected != kindOf(value)) {
            return at + " holds " + aKind(kindOf(value)) + ", but the game keeps it as " +
                   aKind(*expected);
        }
        if (auto problem = checkTable ? balanceProblem(at, key, value) : std::string();
            !problem.empty()) {
            return problem;
        }
        entries.push_back({key, std::move(value)});
    }
    return {};
}

// Returns why the outer object cannot be a profile, or empty text. Past this check, fromJson may
// rely on "keys" being present, though not on its type; "packages" is optional.
std::string readHeader(const Json& json) {
    if (!json.is_object()) {
        return "it is not a JSON object";
    }
    for (const auto& [member, ignored] : json.items()) {
        if (member != "format" && member != "version" && member != "keys" && member != "packages") {
            return "it has an unknown member " + inQuotes(member);
        }
    }
    const auto format = json.find("format");
    // A "format" that is not a string compares unequal as well, so its type needs no test of its
    // own.
    if (format == json.end() || *format != ProfileBackup::kFormat) {
        return "it is not a Rushline profile (its \"format\" is not " +
               inQuotes(ProfileBackup::kFormat) + ")";
    }
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_integer()) {
        return "it names no version";
    }
    // Both older and newer versions are refused; there is no conversion between them.
    if (*version != ProfileBackup::kVersion) {
        return "it is version " + version->dump() + ", this game reads version " +
               std::to_string(ProfileBackup::kVersion);
    }
    if (!json.contains("keys")) {
        return "it has no \"keys\"";
    }
    return {};
}

/// `<profile>.before-import-<UTC time>`, numbered when an import in the same second made one.
std::filesystem::path freeBackupName(const std::filesystem::path& profile) {
    const std::string base = profile.native() + ".before-import-" + engine::utcStamp();
    std::filesystem::path candidate(base);
    std::error_code ignored;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name. The first clash gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ignored));
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Builds the result for a failed import, with no backup path. Its text says that the profile is
// unchanged, so it fits only where the store's contents have not been replaced.
ProfileImportResult refused(const std::filesystem::path& source, const std::string& reason) {
    return {false,
            "Profile not imported from " + fileInQuotes(source) + ": " + reason +
                ". The profile is unchanged.",
            {}};
}

}  // namespace

// Lays out the outer object by hand to control the line breaks and leaves each namespace to
// spaceText. The namespace with the empty name is the game's own and goes under "keys"; the others
// go under "packages". A store without game keys still gets an empty "keys" object, which
// readHeader requires.
std::string ProfileBackup::toJson(const engine::Store& store) {
    const auto contents = store.contents();
    const auto game = contents.find("");
    std::string text =
        "{\n  \"format\": " + Json(std::string(kFormat)).dump() +
        ",\n  \"version\": " + std::to_string(kVersion) + ",\n  \"keys\": " +
        spaceText(game == contents.end() ? std::vector<engine::StoreEntry>{} : game->second, "  ") +
        ",\n  \"packages\": {";
    // Stays true if there is no package at all; "packages" then closes on the same line as {}.
    bool first = true;
    for (const auto& [name, entries] : contents) {
        if (name.empty()) {
            continue;
        }
        text += first ? "\n" : ",\n";
        text += "    " + Json(name).dump() + ": " + spaceText(entries, "    ");
        first = false;
    }
    return text + (first ? "}\n}\n" : "\n  }\n}\n");
}

// Returns either the contents or the reason they were refused. No store is involved, so a bad file
// is found before anything is replaced.
ProfileBackup::Reading ProfileBackup::fromJson(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // The library's message starts with its own tag, "[json.exception.parse_error.101] ".
        std::string reason = error.what();
        if (const auto tag = reason.find("] ");
            reason.starts_with("[") && tag != std::string::npos) {
            reason.erase(0, tag + 2);
        }
        return "it is not valid JSON (" + reason + ")";
    }
    if (auto problem = readHeader(json); !problem.empty()) {
        return problem;
    }
    engine::Store::Contents contents;
    // `contents[""]` creates the game's namespace even when "keys" is empty, and readSpace fills
    // it in place. On a problem the message is returned and the half-filled contents are dropped.
    if (auto problem = readSpace(json["keys"], "\"keys\"", true, contents[""]); !problem.empty()) {
        return problem;
    }
    const auto packages = json.find("packages");
    // A file without packages is complete and yields the game's keys alone.
    if (packages == json.end()) {
        return contents;
    }
    if (!packages->is_object()) {
        return std::string("its \"packages\" is not an object of namespaces");
    }
    for (const auto& [name, keys] : packages->items()) {
        // The empty name stands for the game's own namespace. Accepting it here would add keys to
        // that namespace without the key table and balance checks.
        if (name.empty()) {
            return std::string("it has a package namespace without a name");
        }
        const std::string where = "package namespace " + inQuotes(name);
        // The key table covers only the game's own keys, so a package's keys are checked for shape
        // and range but not for an expected kind.
        if (auto problem = readSpace(keys, where, false, contents[name]); !problem.empty()) {
            return problem;
        }
    }
    return contents;
}

ProfileBackup::Reading ProfileBackup::readFile(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) {
        return "there is no file " + fileInQuotes(file);
    }
    // Tested before opening, since opening a named pipe, for example, could wait for a writer
    // without end. A link to a regular file is accepted, because status follows links.
    if (!std::filesystem::is_regular_file(status)) {
        return fileInQuotes(file) + " is not a regular file";
    }
    const auto tooLarge = [&](std::uintmax_t size) {
        return fileInQuotes(file) + " is " + std::to_string(size) +
               " bytes, more than the 1 MB (1048576 bytes) a profile may be";
    };
    // Refuses a large file before reading it. If the size cannot be found, the limited read below
    // still enforces the limit.
    if (const auto size = std::filesystem::file_size(file, error); !error && size > kMaxFileBytes) {
        return tooLarge(size);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "cannot read " + fileInQuotes(file);
    }
    // The file may have grown since it was measured; never read more than the limit allows.
    std::string text(kMaxFileBytes + 1, '\0');
    // Room for one byte beyond the limit tells a file of exactly the allowed size from a larger
    // one. A shorter file ends the read with the end-of-file and fail flags set, so only bad()
    // means a read error, and gcount gives the true length.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        return "cannot read " + fileInQuotes(file);
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        return tooLarge(text.size());
    }
    return fromJson(text);
}

// Returns nothing on success and the reason on failure. The process id in the temporary name keeps
// two running games from writing to the same partial file.
std::optional<std::string> ProfileBackup::exportTo(const engine::Store& store,
                                                   const std::filesystem::path& file) {
    // Written beside the target and renamed over it, so a failure never leaves half a file.
    const auto partial =
        std::filesystem::path(file.native() + ".partial-" + std::to_string(::getpid()));
    const std::string text = toJson(store);
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out so that a full disk shows in the test below. A failed open
        // shows there too, as writing to a failed stream does nothing.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return "cannot write " + fileInQuotes(partial);
        }
    }
    std::error_code error;
    // The temporary file is in the target's directory, so the rename stays within one folder and,
    // on POSIX, replaces an existing file in a single step.
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return "cannot write " + fileInQuotes(file) + ": " + error.message();
    }
    return std::nullopt;
}

// The file is read and checked in full first, so a problem anywhere in it refuses the import
// before the store is touched.
ProfileImportResult ProfileBackup::importFrom(engine::Store& store,
                                              const std::filesystem::path& file) {
    auto reading = readFile(file);
    if (const auto* problem = std::get_if<std::string>(&reading)) {
        return refused(file, *problem);
    }
    return replaceWith(store, std::get<engine::Store::Contents>(reading), file);
}

ProfileImportResult ProfileBackup::replaceWith(engine::Store& store,
                                               const engine::Store::Contents& contents,
                                               const std::filesystem::path& source) {
    // The backup is named after the profile's own file, so without one there would be no place to
    // keep the current profile.
    if (store.file().empty() || !store.persistent()) {
        return refused(source, "this run's profile is not saved to a file");
    }
    // A fresh profile holds nothing worth keeping.
    const bool keepCurrent = !store.contents().empty();
    const auto backup = keepCurrent ? freeBackupName(store.file()) : std::filesystem::path();
    // The copy must be made before replaceContents, or it would hold the imported profile. If it
    // fails, the import stops here.
    if (const auto problem = keepCurrent ? store.saveCopy(backup) : std::nullopt) {
        return refused(source, "the current profile could not be kept first: " + *problem);
    }
    if (const auto problem = store.replaceContents(contents)) {
        std::error_code ignored;
        // The copy is pointless once the import has failed. For a fresh profile the path is empty
        // and there is nothing to remove.
        std::filesystem::remove(backup, ignored);
        return refused(source, *problem);
    }
    const std::string kept =
        keepCurrent ? "; the profile before it is kept in " + fileInQuotes(backup) : "";
    // The backup path goes back to the caller as well as into the text; it is empty when the
    // profile was fresh.
    return {true, "Profile imported from " + fileInQuotes(source) + kept + ".", backup};
}

}  // namespace game
