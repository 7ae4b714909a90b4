/*
 * Maps keys to names and back through one table indexed by the key's numeric value, so reordering
 * the enum or the table alone would give keys the wrong names.
 */
#include "engine/input/Key.hpp"

#include <array>

namespace engine {
namespace {

// In the order of `Key`.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "a",         "b",     "c",          "d",           "e",         "f",          "g",
    "h",         "i",     "j",          "k",           "l",         "m",          "n",
    "o",         "p",     "q",          "r",           "s",         "t",          "u",
    "v",         "w",     "x",          "y",           "z",         "0",          "1",
    "2",         "3",     "4",          "5",           "6",         "7",          "8",
    "9",         "space", "return",     "escape",      "backspace", "tab",        "delete",
    "insert",    "home",  "end",        "page up",     "page down", "left",       "right",
    "up",        "down",  "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
    "right alt", "f1",    "f2",         "f3",          "f4",        "f5",         "f6",
    "f7",        "f8",    "f9",         "f10",         "f11",       "f12",
};

}  // namespace

// The match is exact, so "page up" is found while "Page Up" gives nullopt. The position in the
// table is the key's value: "c" is found at 2 and returned as the key with value 2.
std::optional<Key> keyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (kKeyNames[static_cast<std::size_t>(i)] == name) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string_view keyName(Key key) {
    const int index = static_cast<int>(key);
    // A value outside the table gives an empty view instead of reading past the array.
    if (index < 0 || index >= kKeyCount) {
        return {};
    }
    return kKeyNames[static_cast<std::size_t>(index)];
}

}  // namespace engine
