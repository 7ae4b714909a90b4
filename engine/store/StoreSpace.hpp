#pragma once

#include "engine/store/StoreEntry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The keys of one namespace of the store, all held in memory: reads never touch the file, and
/// every change is remembered until `Store::commit` writes it. Obtained from `Store::space`.
class StoreSpace {
public:
    StoreSpace(const StoreSpace&) = delete;
    StoreSpace& operator=(const StoreSpace&) = delete;

    /// The integer under `key`, or `defaultValue` when the key is absent or holds another kind.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The float under `key`, or `defaultValue` when the key is absent or holds another kind.
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string under `key`, or `defaultValue` when the key is absent or holds another kind.
    [[nodiscard]] std::string getString(std::string_view key,
                                        std::string_view defaultValue = {}) const;

    /// Stores an integer under `key`, replacing whatever kind the key held.
    void setInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key`, replacing whatever kind the key held.
    void setFloat(std::string_view key, float value);
    /// Stores a string under `key`, replacing whatever kind the key held.
    void setString(std::string_view key, std::string_view value);

    /// True when `key` holds a value of any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    /// Removes `key`; nothing happens when it is absent.
    void deleteKey(std::string_view key);
    /// Removes every key of this namespace and of no other.
    void deleteAll();

    /// Every key of this namespace with its value, sorted by key.
    [[nodiscard]] std::vector<StoreEntry> entries() const;
    /// The namespace's name; the game's own is "".
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    friend class Store;

    explicit StoreSpace(std::string name);
    void set(std::string_view key, StoreValue value);
    [[nodiscard]] const StoreValue* find(std::string_view key) const;

    std::string name_;
    std::map<std::string, StoreValue, std::less<>> values_;
    // Keys set or deleted since the last successful commit.
    std::set<std::string, std::less<>> changed_;
};

}  // namespace engine
