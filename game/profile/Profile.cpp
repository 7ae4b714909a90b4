/*
 * Gives the game typed access to a key-value store, which does the actual keeping of values.
 * Integers, floats and strings pass straight through. Booleans and colours are converted to an
 * integer and to Base64 text on the way in and back on the way out, so both share the keys of the
 * plain kinds and can be read through them.
 */
#include "game/profile/Profile.hpp"

#include "engine/core/Log.hpp"
#include "game/profile/Base64.hpp"

#include <array>
#include <bit>
#include <vector>

namespace game {
namespace {

// The record's first byte tags the kind of array that follows; 0 is an array of floats.
constexpr std::uint8_t kFloatArrayTag = 0;
constexpr std::size_t kFloatSize = 4;

// Writes the lowest byte first whatever the machine's own byte order, so takeFloat reads the same
// value anywhere: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void putFloat(std::uint8_t* at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < kFloatSize; ++i) {
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

float takeFloat(const std::uint8_t* at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kFloatSize; ++i) {
        bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    }
    return std::bit_cast<float>(bits);
}

}  // namespace

// Keeps a reference, not a copy, so the store must outlive the profile.
Profile::Profile(engine::Store& store) : store_(store) {}

std::int32_t Profile::getInt(std::string_view key, std::int32_t defaultValue) const {
    return store_.getInt(key, defaultValue);
}

void Profile::setInt(std::string_view key, std::int32_t value) {
    store_.setInt(key, value);
}

float Profile::getFloat(std::string_view key, float defaultValue) const {
    return store_.getFloat(key, defaultValue);
}

void Profile::setFloat(std::string_view key, float value) {
    store_.setFloat(key, value);
}

std::string Profile::getString(std::string_view key, std::string_view defaultValue) const {
    return store_.getString(key, defaultValue);
}

void Profile::setString(std::string_view key, std::string_view value) {
    store_.setString(key, value);
}

bool Profile::hasKey(std::string_view key) const {
    return store_.hasKey(key);
}

void Profile::setBool(std::string_view key, bool value) {
    store_.setInt(key, value ? 1 : 0);
}

bool Profile::getBool(std::string_view key) const {
    return store_.getInt(key) == 1;
}

bool Profile::getBool(std::string_view key, bool defaultValue) const {
    // The default covers an absent key only. A key that holds 2, or a value of another kind, reads
    // as false even when the default is true.
    return hasKey(key) ? getBool(key) : defaultValue;
}

void Profile::setColor(std::string_view key, const engine::Color& color) {
    // One tag byte, then red, green, blue and alpha at offsets 1, 5, 9 and 13. getColor reads them
    // back in this order.
    std::array<std::uint8_t, 1 + 4 * kFloatSize> record{};
    record[0] = kFloatArrayTag;
    putFloat(&record[1], color.r);
    putFloat(&record[5], color.g);
    putFloat(&record[9], color.b);
    putFloat(&record[13], color.a);
    store_.setString(key, encodeBase64(record));
}

engine::Color Profile::getColor(std::string_view key) const {
    if (!hasKey(key)) {
        return {};
    }
    // A key of another kind gives the empty default string here, which decodes to an empty record
    // and is reported as corrupt below.
    const auto record = decodeBase64(store_.getString(key));
    // Text that is not Base64 at all is as corrupt as a record of the wrong length.
    if (!record || record->empty() || (record->size() - 1) % kFloatSize != 0) {
        engine::Log::error("Corrupt preference file for " + std::string(key));
        return {};
    }
    if ((*record)[0] != kFloatArrayTag) {
        engine::Log::error(std::string(key) + " is not a " + "Float" + " array");
        return {};
    }
    // A well-formed record that is too short is not logged. Floats after the fourth are ignored.
    if ((record->size() - 1) / kFloatSize < 4) {
        return {};
    }
    const std::uint8_t* floats = record->data() + 1;
    return {takeFloat(floats), takeFloat(floats + 4), takeFloat(floats + 8),
            takeFloat(floats + 12)};
}

engine::Color Profile::getColor(std::string_view key, const engine::Color& defaultValue) const {
    // A malformed value does not fall back to `defaultValue`; it gives the zero colour of the
    // other overload.
    return hasKey(key) ? getColor(key) : defaultValue;
}

}  // namespace game
