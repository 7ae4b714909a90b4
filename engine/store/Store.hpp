#pragma once

#include "engine/store/StoreEntry.hpp"
#include "engine/store/StoreSpace.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StoreDatabase;
struct StoreChange;
struct StoreFileOpening;

/// The key-value stored settings: integers, floats and strings under text keys, held in memory
/// and written to an SQLite file one transaction per `commit`. The plain API is the game's own
/// namespace; packages use `space(name)`, whose keys can never collide with the game's.
class Store {
public:
    /// Opens the store file at `file`, creating it and its folders when missing. A file that is
    /// unusable is moved aside to `<file>.corrupt-<time>` and a fresh one started; when no file
    /// can be used at all, the store keeps its values in memory only. Logs each of these.
    [[nodiscard]] static std::unique_ptr<Store> open(const std::filesystem::path& file);
    /// A store that is never written anywhere (tests, and the fallback of `open`).
    [[nodiscard]] static std::unique_ptr<Store> openInMemory();

    /// Commits what is still pending.
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// The game's integer under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// The game's float under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The game's string under `key`, or `defaultValue` when absent or of another kind.
    [[nodiscard]] std::string getString(std::string_view key,
                                        std::string_view defaultValue = {}) const;
    /// Stores a game integer, replacing whatever kind the key held.
    void setInt(std::string_view key, std::int32_t value);
    /// Stores a game float, replacing whatever kind the key held.
    void setFloat(std::string_view key, float value);
    /// Stores a game string, replacing whatever kind the key held.
    void setString(std::string_view key, std::string_view value);
    /// True when the game key holds a value of any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    /// Removes a game key.
    void deleteKey(std::string_view key);
    /// Removes every game key; the packages' namespaces keep theirs.
    void deleteAll();
    /// Every game key with its typed value, sorted by key (for `--dump-prefs`).
    [[nodiscard]] std::vector<StoreEntry> entries() const;

    /// The namespace `name`, created empty on first use; "" is the game's own. The reference
    /// stays valid for the store's lifetime.
    [[nodiscard]] StoreSpace& space(std::string_view name);

    /// Writes every key changed since the last commit in one transaction. Called at the end of
    /// every frame and on pause and quit. A failed commit is logged and retried by the next one.
    void commit();
    /// Moves the write-ahead log into the main file; slow, so only on pause, quit and scene loads.
    void checkpoint();
    /// False when the values live in memory only.
    [[nodiscard]] bool persistent() const { return database_ != nullptr; }

private:
    explicit Store(std::unique_ptr<StoreDatabase> database);
    [[nodiscard]] static std::unique_ptr<Store> openFresh(const std::filesystem::path& file,
                                                          const std::string& problem);
    [[nodiscard]] static std::unique_ptr<Store> inMemoryFallback(const std::string& reason);
    [[nodiscard]] static std::unique_ptr<Store> withRows(StoreFileOpening&& opened);
    void collectChanges();

    std::unique_ptr<StoreDatabase> database_;
    std::map<std::string, std::unique_ptr<StoreSpace>, std::less<>> spaces_;
    StoreSpace& game_;
    // Reused by every commit, so a frame's commit allocates nothing once warmed up.
    std::vector<StoreChange> changes_;
};

}  // namespace engine
