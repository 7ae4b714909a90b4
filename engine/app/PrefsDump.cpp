#include "engine/app/PrefsDump.hpp"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/store/Store.hpp"

namespace engine {
namespace {

/// The float as the double with the same shortest text, so 0.1f dumps as 0.1.
double shortestDouble(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

std::string dumpPrefs(const Store& store) {
    nlohmann::ordered_json dump = nlohmann::ordered_json::object();
    for (const StoreEntry& entry : store.entries()) {
        if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
            dump[entry.key] = *i;
        } else if (const auto* f = std::get_if<float>(&entry.value)) {
            dump[entry.key] = shortestDouble(*f);
        } else {
            dump[entry.key] = std::get<std::string>(entry.value);
        }
    }
    // Strings are stored as given and may hold bytes that are not UTF-8; the dump stays valid
    // JSON by writing U+FFFD in their place.
    return dump.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
