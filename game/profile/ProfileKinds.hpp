#pragma once

#include <optional>
#include <string_view>

#include "engine/store/StoreEntry.hpp"

namespace game {

/// The three kinds of value a profile key holds.
enum class ValueKind { Integer, Float, String };

/// The kind of a stored value.
[[nodiscard]] ValueKind kindOf(const engine::StoreValue& value);

/// The name of a kind in a profile backup: "integer", "float" or "string".
[[nodiscard]] std::string_view kindName(ValueKind kind);

/// The kind named `name` in a profile backup, or nothing.
[[nodiscard]] std::optional<ValueKind> kindNamed(std::string_view name);

/// The kind the game keeps `key` in, for the keys of the profile's key table, global and per car
/// (booleans are integers, colours are strings); nothing for a key the table does not hold.
[[nodiscard]] std::optional<ValueKind> tableKindOf(std::string_view key);

}  // namespace game
