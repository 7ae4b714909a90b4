/*
 * Names the type held by a property value and adds up the payload size of a property table, both
 * by looking at which alternative the variant holds.
 */
#include "platform/netplay/protocol/Value.hpp"

namespace platform::netplay {

std::string_view valueTypeName(const Value& value) {
    // Indexed by the variant's index, so the order must follow Value's alternatives.
    static constexpr std::string_view kNames[] = {"string", "int",     "float",     "bool",
                                                  "bytes",  "vector3", "quaternion"};
    return kNames[value.index()];
}

std::size_t propertyBytes(const PropertyTable& table) {
    std::size_t total = 0;
    for (const auto& [key, value] : table) {
        total += key.size();
        if (const auto* text = std::get_if<std::string>(&value)) {
            total += text->size();
        } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
            total += bytes->size();
        } else if (std::holds_alternative<Vec3>(value)) {
            total += sizeof(Vec3);
        } else if (std::holds_alternative<Quat>(value)) {
            total += sizeof(Quat);
        } else {
            // Int, float and bool count a flat 4 bytes, so key "hp" with an int adds 2 + 4 = 6.
            total += 4;
        }
    }
    return total;
}

}  // namespace platform::netplay
