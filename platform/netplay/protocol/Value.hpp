#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::netplay {

/// Raw bytes on the wire (avatars, instantiation data).
using Bytes = std::vector<std::uint8_t>;

/// Three 32-bit floats: positions, velocities, colours.
struct Vec3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

/// A rotation as four 32-bit floats in x, y, z, w order.
struct Quat {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 1.0F;
    friend bool operator==(const Quat&, const Quat&) = default;
};

/// One typed value carried in properties, remote-call arguments and streams.
using Value = std::variant<std::string, std::int32_t, float, bool, Bytes, Vec3, Quat>;

/// Custom properties of a room or a player, keyed by name.
using PropertyTable = std::map<std::string, Value>;

/// Payload bytes of a table (keys, texts and byte arrays at their length, other values at their
/// width), the measure the relay caps a player's merged properties with.
[[nodiscard]] std::size_t propertyBytes(const PropertyTable& table);

/// The wire type's name ("string", "int", ...), for log lines.
[[nodiscard]] std::string_view valueTypeName(const Value& value);

}  // namespace platform::netplay
