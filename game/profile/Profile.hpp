#pragma once

#include "engine/core/Color.hpp"
#include "engine/store/Store.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// The game's access to the stored profile: the store's three kinds under the game's keys, plus
/// booleans stored as the integer 1 or 0 and colours stored as Base64 text of a float-array record.
class Profile {
public:
    explicit Profile(engine::Store& store);

    /// The stored integer, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void setInt(std::string_view key, std::int32_t value);
    /// The stored float, or `defaultValue` when absent or of another kind.
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    void setFloat(std::string_view key, float value);
    /// The stored string, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::string getString(std::string_view key,
                                        std::string_view defaultValue = {}) const;
    void setString(std::string_view key, std::string_view value);
    /// True when the key holds a value of any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;

    /// Stores 1 for true and 0 for false.
    void setBool(std::string_view key, bool value);
    /// True exactly when the stored integer is 1.
    [[nodiscard]] bool getBool(std::string_view key) const;
    /// `defaultValue` when the key is absent, else `getBool(key)`.
    [[nodiscard]] bool getBool(std::string_view key, bool defaultValue) const;

    /// Stores the colour as the 24-character Base64 text of its 17-byte float-array record.
    void setColor(std::string_view key, const engine::Color& color);
    /// The stored colour; (0, 0, 0, 0) when the key is absent, the value is malformed (logged) or
    /// it holds fewer than four floats. A malformed value is left as it is.
    [[nodiscard]] engine::Color getColor(std::string_view key) const;
    /// `defaultValue` when the key is absent, else `getColor(key)`.
    [[nodiscard]] engine::Color getColor(std::string_view key,
                                         const engine::Color& defaultValue) const;

private:
    engine::Store& store_;
};

}  // namespace game
